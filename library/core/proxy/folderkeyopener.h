#pragma once

#include "core/proxy/folderkeyreader.h"

class AbstractMainWindow;
class FolderKeysView;
class DocumentBrowserView;
class QWidget;

namespace qelt::data {
class FolderKey;
}

// Opens the folder of a key the user holds. It checks on the client whether the key may be used
// now and asks for the passcode when the key has one; every refusal is told to the user in one
// warning box over the window and sends nothing. Opening a folder key leaves its "new" mark.
//
// The opener borrows the key; build it on the stack for one opening.
class FolderKeyOpener
{
public:
    explicit FolderKeyOpener(const qelt::data::FolderKey& key)
        : m_reader(key)
    { }

    FolderKeyOpener(const FolderKeyOpener&) = delete;
    FolderKeyOpener& operator=(const FolderKeyOpener&) = delete;

    // From a document browser: asks for the folder's contents through it, (39, -6) with a
    // SelectFolderKeyRequest. True when the request was sent.
    bool openInBrowser(AbstractMainWindow* browser) const;
    // From the list of the user's folder keys: asks for a new document browser on the key,
    // (-26, -36) with an OpenFolderKeyRequest; that browser checks the key again. True when the
    // request was sent.
    bool openInNewBrowser(AbstractMainWindow* list) const;
    // The same from the list window itself; defined with that window.
    bool open(FolderKeysView* list) const;
    // openInBrowser for a document browser; defined with the browser in the client's view
    // library.
    bool open(DocumentBrowserView* browser) const;

private:
    FolderKeyReader m_reader;
};

namespace folderkeyopener {

// True when the folder key may be opened now (conditions and passcode).
bool CheckFolderKey(const FolderKeyReader& reader, QWidget* window);

} // namespace folderkeyopener
