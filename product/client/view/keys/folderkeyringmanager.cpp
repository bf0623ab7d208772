#include "folderkeyringmanager.h"

#include "folderkeyringview.h"

#include "client/component/applicationcomponent.h"
#include "core/proxy/userreader.h"
#include "database/lib/dbid.h"

#include "deletefolderrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace {

// The tag with which the document browser asks for a folder's keys to open its keyring.
constexpr common::Opcode KeyringTag = -37;

} // namespace

FolderKeyringManager::FolderKeyringManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

FolderKeyringManager::~FolderKeyringManager() = default;

void FolderKeyringManager::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    switch (majorOpcode) {
    case common::opcode::DeleteFolder:
        handleDeleteFolderReply(majorOpcode, minorOpcode, request, reply);
        break;
    case common::opcode::SelectFolderKey:
        handleSelectFolderKeyReply(majorOpcode, minorOpcode, request, reply);
        break;
    default:
        break;
    }
}

void FolderKeyringManager::handleSelectFolderKeyReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    if (majorOpcode != common::opcode::SelectFolderKey || minorOpcode != KeyringTag)
        return;
    qelt::data::SelectFolderKeyRequest select;
    if (!select.ParseFromString(request))
        return;
    const DbId folderId(select.folder_key_folder_id());
    if (folderkeyringmanager::FolderKeyringViewExists(folderId, folderkeyringmanager::RaiseKeyring))
        return;
    qelt::data::SelectFolderKeyReply keys;
    if (!keys.ParseFromString(reply))
        return;
    std::sort(keys.mutable_folder_key()->begin(), keys.mutable_folder_key()->end(),
        folderkeyringmanager::FolderKeyUserLessThan);
    auto* keyring
        = new FolderKeyringView(folderId, QString::fromStdString(select.folder_key_folder_name()), nullptr);
    for (const qelt::data::FolderKey& key : keys.folder_key())
        emit keyring->addFolderKey(key);
    connectView(keyring);
    keyring->show();
}

void FolderKeyringManager::handleDeleteFolderReply(
    common::Opcode, common::Opcode, const std::string& request, const std::string&)
{
    qelt::data::DeleteFolderRequest remove;
    if (!remove.ParseFromString(request))
        return;
    const DbId folderId(remove.folder_id());
    if (!folderId.null())
        folderkeyringmanager::FolderKeyringViewExists(folderId, folderkeyringmanager::CloseKeyring);
}

bool folderkeyringmanager::FolderKeyringViewExists(int folderId, int action)
{
    bool found = false;
    // Guarded: closing one keyring may destroy it while the list is being walked.
    QList<QPointer<FolderKeyringView>> keyrings;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* keyring = qobject_cast<FolderKeyringView*>(widget);
        if (keyring && keyring->getFolderId() == folderId)
            keyrings << keyring;
    }
    for (const QPointer<FolderKeyringView>& keyring : keyrings) {
        if (!keyring)
            continue;
        found = true;
        if (action == RaiseKeyring) {
            keyring->activateWindow();
            keyring->raise();
        } else if (action == CloseKeyring) {
            keyring->close();
        }
    }
    return found;
}

bool folderkeyringmanager::FolderKeyUserLessThan(
    const qelt::data::FolderKey& a, const qelt::data::FolderKey& b)
{
    // std::string compares bytes as unsigned characters, whatever the locale.
    return UserReader(a.folder_key_user()).displayNameAlphabetical()
        < UserReader(b.folder_key_user()).displayNameAlphabetical();
}
