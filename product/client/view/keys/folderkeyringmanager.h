#pragma once

#include "keyringmanagertemplate.h"

#include <memory>
#include <string>

namespace qelt::data {
class FolderKey;
class SelectFolderKeyReply;
}

struct FolderKeyringManagerTraits;

// The view manager of the folder keyrings, where an owner manages the keys of a folder. The
// continuation of the browser's select of a folder's keys (tagged -37) opens the folder's keyring
// filled with the keys listed in the alphabetical order of their holders, or raises the open one; the keyring
// closes itself when the client learns that its folder is gone.
class FolderKeyringManager : public KeyringManagerTemplate<FolderKeyringManagerTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringManager)

public:
    using KeyringManagerTemplate::KeyringManagerTemplate;

    // Opens the folder's keyring filled with the keys of the select's reply, or raises the open
    // one: what the continuation of the browser's select of the folder's keys calls, with the reply
    // its answer holds (Answer::sharedReply), which the keyring keeps until its keys are in.
    // A new keyring is attached to the bus, that of the window that asks.
    static void openOrRaise(const WindowBus* bus, int folderId, const std::string& folderName,
        std::shared_ptr<const qelt::data::SelectFolderKeyReply> keys);
};

namespace folderkeyringmanager {

using keyringmanager::CloseKeyring;
using keyringmanager::FindKeyring;
using keyringmanager::KeyringAction;
using keyringmanager::RaiseKeyring;

// Acts on every open keyring of the folder; true when there is one.
bool FolderKeyringViewExists(int folderId, int action);

} // namespace folderkeyringmanager
