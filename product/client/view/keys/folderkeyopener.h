#pragma once

#include "folderkey3.pb.h"

#include <functional>

class AbstractMainWindow;
struct Answer;

// Opens the folder of a key the user holds. It checks on the client whether the key may be used
// now and asks for the passcode when the key has one; every refusal is told to the user in one
// warning box over the window and sends nothing. Opening a folder key leaves its "new" mark.
class FolderKeyOpener
{
public:
    explicit FolderKeyOpener(const qelt::data::FolderKey& key)
        : m_key(key)
    { }

    // From a document browser: asks for the keys the user holds to the folder's sub-folders
    // through it, (39, -6) with a SelectFolderKeyRequest. False, with nothing sent, when the key
    // may not be opened now. The answer comes later: listed runs once, from the event loop, with
    // it, unless the browser has gone by then; the browser shows the listing or says why not.
    bool openInBrowser(AbstractMainWindow* browser, std::function<void(const Answer&)> listed) const;
    // From the list of the user's folder keys: asks for a new document browser on the key,
    // (-26, -36) with an OpenFolderKeyRequest; that browser checks the key again. False, with
    // nothing sent, when the key may not be opened now.
    bool openInNewBrowser(AbstractMainWindow* list) const;

private:
    qelt::data::FolderKey m_key;
};
