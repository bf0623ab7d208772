#pragma once

#include "folderkey3.pb.h"

class AbstractMainWindow;

// Opens the folder of a key the user holds. It checks on the client whether the key may be used
// now and asks for the passcode when the key has one; every refusal is told to the user in one
// warning box over the window and sends nothing. Opening a folder key leaves its "new" mark.
class FolderKeyOpener
{
public:
    explicit FolderKeyOpener(const qelt::data::FolderKey& key)
        : m_key(key)
    { }

    // For a document browser that lists the key's folder itself: whether the key may be opened
    // now (conditions, then the passcode); a refusal is told over the browser. False too when the
    // browser began to close while the passcode dialog ran.
    bool mayOpen(AbstractMainWindow* browser) const;
    // From the list of the user's folder keys: opens a new document browser on the key, which
    // checks the key again. False, with nothing opened, when the key may not be opened now.
    bool openInNewBrowser(AbstractMainWindow* list) const;

private:
    qelt::data::FolderKey m_key;
};
