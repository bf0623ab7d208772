#pragma once

#include "keyringmanagertemplate.h"

namespace qelt::data {
class FolderKey;
}

struct FolderKeyringManagerTraits;

// The view manager of the folder keyrings, where an owner manages the keys of a folder. A
// successful select-folder-key reply tagged -37 opens the folder's keyring filled with the
// reply's keys in the alphabetical order of their holders, or raises the open one; a successful
// delete of a folder closes its keyring (not those of what the folder held).
class FolderKeyringManager : public KeyringManagerTemplate<FolderKeyringManagerTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringManager)

public:
    using KeyringManagerTemplate::KeyringManagerTemplate;
};

namespace folderkeyringmanager {

using keyringmanager::CloseKeyring;
using keyringmanager::FindKeyring;
using keyringmanager::KeyringAction;
using keyringmanager::RaiseKeyring;

// Acts on every open keyring of the folder; true when there is one.
bool FolderKeyringViewExists(int folderId, int action);

// Orders folder keys by their holders' alphabetical display names, byte by byte.
bool FolderKeyUserLessThan(const qelt::data::FolderKey& a, const qelt::data::FolderKey& b);

} // namespace folderkeyringmanager
