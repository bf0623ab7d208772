/*
 * Assembles the folder-key wizard and turns the choices made on its pages into protobuf messages.
 * folderKey() builds a template from the choices, and folderKeys() has that template copied for
 * the selected users and writes the folder's id and name into the copies. The choices are read at
 * the moment of the call, so a later call reflects later changes and carries a new creation date.
 */
#include "createfolderkeywizard.h"

#include "createfolderkeyconfirmationwizardpage.h"
#include "createfolderkeyintroductionwizardpage.h"
#include "client/view/keys/keytemplate_p.h"
#include "client/view/keys/pages/selectfolderkeypermissionswizardpage.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"

#include "core/proxy/folderkeyreader.h"

namespace {

// View and search; all other bits stay clear.
constexpr keytemplate::PermissionField<FolderKeyProxy> Permissions[] = {
    {"permissionViewFolderContents", FolderKeyProxy::PermissionView},
    {"permissionSearchFolderContents", FolderKeyProxy::PermissionSearch},
};

} // namespace

CreateFolderKeyWizard::CreateFolderKeyWizard(int folderId, const QString& folderName, QWidget* parent)
    : CreateKeyWizard(folderId, folderName, parent)
    , m_introductionPage(new CreateFolderKeyIntroductionWizardPage(this))
    , m_permissionsPage(new SelectFolderKeyPermissionsWizardPage(this))
    , m_userPage(new SelectFolderKeyUserWizardPage(this))
    , m_confirmationPage(new CreateFolderKeyConfirmationWizardPage(this))
{
    // The braced pages come ahead of the shared property pages, so the permissions are chosen
    // before status, hours and passcode.
    addPages(tr("CreateFolderKeyWizardTitle"), "folder_key.png", {m_introductionPage, m_permissionsPage},
        m_userPage, m_confirmationPage);
}

CreateFolderKeyWizard::~CreateFolderKeyWizard() = default;

// Unlike a document key's template, a folder key's carries the (empty) description and the
// properties, and it has no revision.
qelt::data::FolderKey CreateFolderKeyWizard::folderKey()
{
    qelt::data::FolderKey key;
    FolderKeyWriter writer = keytemplate::writerOf(key);
    writer.setDescription(std::string());
    writer.setProperties(0);
    writer.setCreationDate(creationDate());
    // The mutable accessor creates the security descriptor if it is absent, so the key carries one
    // even with audits at 0.
    key.mutable_folder_key_security_descriptor()->set_audits(0);
    keytemplate::writeChoices(*this, writer, Permissions);
    return key;
}

QList<qelt::data::FolderKey> CreateFolderKeyWizard::folderKeys()
{
    const QList<QListWidgetItem*> users = m_userPage->selectedItems();
    // folderKey() runs once here, as an argument; a call per user would give each key its own
    // creation date.
    return keytemplate::copiesPerUser<FolderKeyReader>(users, folderKey(), [this](FolderKeyWriter& writer) {
        writer.setFolderId(m_objectId);
        writer.setFolderName(m_objectName.toUtf8().toStdString());
    });
}
