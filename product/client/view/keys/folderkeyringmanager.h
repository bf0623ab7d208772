#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

namespace qelt::data {
class FolderKey;
}

// The view manager of the folder keyrings, where an owner manages the keys of a folder. A
// successful select-folder-key reply tagged -37 opens the folder's keyring filled with the
// reply's keys in the alphabetical order of their holders, or raises the open one; a successful
// delete of a folder closes its keyring (not those of what the folder held).
class FolderKeyringManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringManager)

public:
    explicit FolderKeyringManager(ApplicationComponent* applicationComponent);
    ~FolderKeyringManager() override;

    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;

private:
    void handleSelectFolderKeyReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply);
    void handleDeleteFolderReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply);
};

namespace folderkeyringmanager {

// What to do with the open keyrings of a folder.
enum KeyringAction {
    FindKeyring = 0,
    RaiseKeyring = 1,
    CloseKeyring = 2,
};

// Acts on every open keyring of the folder; true when there is one.
bool FolderKeyringViewExists(int folderId, int action);

// Orders folder keys by their holders' alphabetical display names, byte by byte.
bool FolderKeyUserLessThan(const qelt::data::FolderKey& a, const qelt::data::FolderKey& b);

} // namespace folderkeyringmanager
