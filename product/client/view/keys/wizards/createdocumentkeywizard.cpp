/*
 * Turns the choices made on the wizard's pages into document keys. The pages publish their inputs
 * as named wizard fields; documentKey() reads these into one template key, and documentKeys()
 * copies that template for the selected users and adds the document's id and name. The
 * confirmation page calls documentKey() too, so the summary and the final keys come from the same
 * code.
 */
#include "createdocumentkeywizard.h"

#include "createdocumentkeyconfirmationwizardpage.h"
#include "createdocumentkeyintroductionwizardpage.h"
#include "client/view/keys/keytemplate_p.h"
#include "client/view/keys/pages/selectdocumentkeypermissionswizardpage.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectrevisionwizardpage.h"

#include "core/proxy/documentkeyreader.h"
#include "database/lib/dbtimestamp.h"

namespace {

// Bits 2 to 5 stay clear.
constexpr keytemplate::PermissionField<DocumentKeyProxy> Permissions[] = {
    {"permissionViewDocumentContents", DocumentKeyProxy::PermissionView},
    {"permissionUpdateDocument", DocumentKeyProxy::PermissionUpdate},
    {"permissionCopyDocumentContentsFromClipboard", DocumentKeyProxy::PermissionCopyFromClipboard},
    {"permissionCopyDocumentContentsToClipboard", DocumentKeyProxy::PermissionCopyToClipboard},
    {"permissionExportDocumentContentsToTextFile", DocumentKeyProxy::PermissionExportText},
    {"permissionExportDocumentContentsToPdfFile", DocumentKeyProxy::PermissionExportPdf},
    {"permissionPrintDocumentContents", DocumentKeyProxy::PermissionPrint},
    {"permissionSearchDocumentContents", DocumentKeyProxy::PermissionSearch},
};

} // namespace

// A document key has a revision page of its own, after the introduction.
CreateDocumentKeyWizard::CreateDocumentKeyWizard(int documentId, const QString& documentName, QWidget* parent)
    : CreateKeyWizard(documentId, documentName, parent)
    , m_introductionPage(new CreateDocumentKeyIntroductionWizardPage(this))
    , m_revisionPage(new SelectRevisionWizardPage(this, documentId))
    , m_permissionsPage(new SelectDocumentKeyPermissionsWizardPage(this))
    , m_userPage(new SelectDocumentKeyUserWizardPage(this))
    , m_confirmationPage(new CreateDocumentKeyConfirmationWizardPage(this))
{
    addPages(tr("CreateDocumentKeyWizardTitle"), "key_add.png",
        {m_introductionPage, m_revisionPage, m_permissionsPage}, m_userPage, m_confirmationPage);
}

CreateDocumentKeyWizard::~CreateDocumentKeyWizard() = default;

// The revision chosen on the revision page, or the upper marker for the current revision.
qelt::data::DocumentKey CreateDocumentKeyWizard::documentKey()
{
    const bool currentRevision = field(QStringLiteral("currentRevision")).toBool();
    const QString revisionSysStart
        = currentRevision ? QString() : field(QStringLiteral("revisionSysStart")).toString();
    // An earlier revision is identified by the start string exactly as the server sent it, not by
    // the local time shown in the list. An empty string, from the current choice or from a list
    // without a selection, becomes the highest timestamp.
    const DbTimestamp revision(revisionSysStart.isEmpty() ? std::string(DbTimestamp::m_MaxTimestamp)
                                                          : revisionSysStart.toStdString());

    qelt::data::DocumentKey key;
    // The writer fills the local key in place, so the values set through it are in the message
    // returned below.
    DocumentKeyWriter writer = keytemplate::writerOf(key);
    writer.setDocumentRevision(revision.toDbString());
    writer.setCreationDate(creationDate());
    // The mutable call also creates the descriptor inside the message, even though the value set
    // is 0.
    key.mutable_document_key_security_descriptor()->set_audits(0);
    // Permissions pairs field names with permission bits. QWizard looks fields up by string at run
    // time, so a renamed field has to be renamed in the table as well; the compiler will not
    // notice a mismatch.
    keytemplate::writeChoices(*this, writer, Permissions);
    return key;
}

// Unlike a folder key's template, a document key's leaves description and properties to each
// copy.
QList<qelt::data::DocumentKey> CreateDocumentKeyWizard::documentKeys()
{
    const QList<QListWidgetItem*> users = m_userPage->selectedItems();
    // documentKey() runs once, before any copy is made, which is why the copies share their
    // creation date and passcode verifier.
    return keytemplate::copiesPerUser<DocumentKeyReader>(
        users, documentKey(), [this](DocumentKeyWriter& writer) {
            writer.setDescription(std::string());
            writer.setProperties(0);
            // The template names no document, so its id and name are filled in here from the
            // values the wizard was opened with.
            writer.setDocumentId(m_objectId);
            writer.setDocumentName(m_objectName.toUtf8().toStdString());
        });
}
