#include "createdocumentkeywizard.h"

#include "createdocumentkeyconfirmationwizardpage.h"
#include "createdocumentkeyintroductionwizardpage.h"
#include "client/view/keys/keytemplate_p.h"
#include "client/view/keys/pages/selectactivedayswizardpage.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/pages/selectactivemonthswizardpage.h"
#include "client/view/keys/pages/selectactivestatuswizardpage.h"
#include "client/view/keys/pages/selectdocumentkeypermissionswizardpage.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "client/view/keys/pages/selectrevisionwizardpage.h"
#include "client/view/keys/pages/selectsessiondurationwizardpage.h"

#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"

#include "user3.pb.h"

#include <QIcon>
#include <QListWidgetItem>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <initializer_list>

CreateDocumentKeyWizard::CreateDocumentKeyWizard(int documentId, const QString& documentName, QWidget* parent)
    : QWizard(parent)
    , m_documentId(documentId)
    , m_documentName(documentName)
    , m_introductionPage(new CreateDocumentKeyIntroductionWizardPage(this))
    , m_revisionPage(new SelectRevisionWizardPage(this, documentId))
    , m_permissionsPage(new SelectDocumentKeyPermissionsWizardPage(this))
    , m_activeStatusPage(new SelectActiveStatusWizardPage(this))
    , m_activeMonthsPage(new SelectActiveMonthsWizardPage(this))
    , m_activeDaysPage(new SelectActiveDaysWizardPage(this))
    , m_activeHoursPage(new SelectActiveHoursWizardPage(this))
    , m_sessionDurationPage(new SelectSessionDurationWizardPage(this))
    , m_expirationDatePage(new SelectExpirationDateWizardPage(this))
    , m_passcodePage(new SelectPasscodeWizardPage(this))
    , m_userPage(new SelectDocumentKeyUserWizardPage(this))
    , m_confirmationPage(new CreateDocumentKeyConfirmationWizardPage(this))
{
    setWindowTitle(tr("CreateDocumentKeyWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/key_add.png")));
    setMinimumWidth(800);
    setMinimumHeight(600);
    setWizardStyle(QWizard::ModernStyle);
    for (QWizardPage* page : std::initializer_list<QWizardPage*> {m_introductionPage, m_revisionPage,
             m_permissionsPage, m_activeStatusPage, m_activeMonthsPage, m_activeDaysPage, m_activeHoursPage,
             m_sessionDurationPage, m_expirationDatePage, m_passcodePage, m_userPage, m_confirmationPage})
        addPage(page);
}

CreateDocumentKeyWizard::~CreateDocumentKeyWizard() = default;

qelt::data::DocumentKey CreateDocumentKeyWizard::documentKey()
{
    const bool currentRevision = field(QStringLiteral("currentRevision")).toBool();
    const QString revisionSysStart
        = currentRevision ? QString() : field(QStringLiteral("revisionSysStart")).toString();

    qelt::data::DocumentKey key;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    const DbTimestamp revision(revisionSysStart.isEmpty() ? std::string(DbTimestamp::m_MaxTimestamp)
                                                          : revisionSysStart.toStdString());
    writer.setDocumentRevision(revision.toDbString());
    writer.setCreationDate(DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString());
    keytemplate::writeActive<DocumentKeyWriter, DocumentKeyProxy>(*this, writer);
    keytemplate::writeHours(*this, writer);
    key.mutable_document_key_security_descriptor()->set_audits(0);
    keytemplate::writePasscode(*this, writer);

    struct Permission
    {
        const char* field;
        DocumentKeyProxy::Permission bit;
    };
    static const Permission permissions[] = {
        {"permissionViewDocumentContents", DocumentKeyProxy::PermissionView},
        {"permissionUpdateDocument", DocumentKeyProxy::PermissionUpdate},
        {"permissionCopyDocumentContentsFromClipboard", DocumentKeyProxy::PermissionCopyFromClipboard},
        {"permissionCopyDocumentContentsToClipboard", DocumentKeyProxy::PermissionCopyToClipboard},
        {"permissionExportDocumentContentsToTextFile", DocumentKeyProxy::PermissionExportText},
        {"permissionExportDocumentContentsToPdfFile", DocumentKeyProxy::PermissionExportPdf},
        {"permissionPrintDocumentContents", DocumentKeyProxy::PermissionPrint},
        {"permissionSearchDocumentContents", DocumentKeyProxy::PermissionSearch},
    };
    for (const Permission& permission : permissions)
        writer.setPermission(permission.bit, field(QLatin1String(permission.field)).toBool());

    keytemplate::writeDurationAndExpiration(*this, writer);
    writer.setExpirationAction(DocumentKeyProxy::Action(0));
    return key;
}

QList<qelt::data::DocumentKey> CreateDocumentKeyWizard::documentKeys()
{
    QList<qelt::data::DocumentKey> keys;
    const QList<QListWidgetItem*> items = m_userPage->selectedItems();
    const qelt::data::DocumentKey keyTemplate = documentKey();
    for (const QListWidgetItem* item : items) {
        qelt::data::DocumentKey key;
        DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
        writer = DocumentKeyReader(keyTemplate);
        writer.setDescription(std::string());
        writer.setProperties(0);
        writer.setDocumentId(m_documentId);
        writer.setDocumentName(m_documentName.toUtf8().toStdString());
        const qelt::data::User user = item->data(UserRecordRole).value<qelt::data::User>();
        writer.setUserId(user.user_id());
        writer.setUserLastName(user.user_last_name());
        writer.setUserFirstName(user.user_first_name());
        writer.setUserMiddleName(user.user_middle_name());
        keys << key;
    }
    return keys;
}

int CreateDocumentKeyWizard::getDocumentId() const
{
    return m_documentId;
}

QString CreateDocumentKeyWizard::getDocumentName() const
{
    return m_documentName;
}

void CreateDocumentKeyWizard::accept()
{
    QDialog::accept();
}

CreateDocumentKeyIntroductionWizardPage*
CreateDocumentKeyWizard::getCreateDocumentKeyIntroductionWizardPage() const
{
    return m_introductionPage;
}

SelectRevisionWizardPage* CreateDocumentKeyWizard::getSelectRevisionWizardPage() const
{
    return m_revisionPage;
}

SelectDocumentKeyPermissionsWizardPage*
CreateDocumentKeyWizard::getSelectDocumentKeyPermissionsWizardPage() const
{
    return m_permissionsPage;
}

SelectActiveStatusWizardPage* CreateDocumentKeyWizard::getSelectActiveStatusWizardPage() const
{
    return m_activeStatusPage;
}

SelectActiveMonthsWizardPage* CreateDocumentKeyWizard::getSelectActiveMonthsWizardPage() const
{
    return m_activeMonthsPage;
}

SelectActiveDaysWizardPage* CreateDocumentKeyWizard::getSelectActiveDaysWizardPage() const
{
    return m_activeDaysPage;
}

SelectActiveHoursWizardPage* CreateDocumentKeyWizard::getSelectActiveHoursWizardPage() const
{
    return m_activeHoursPage;
}

SelectSessionDurationWizardPage* CreateDocumentKeyWizard::getSelectSessionDurationWizardPage() const
{
    return m_sessionDurationPage;
}

SelectExpirationDateWizardPage* CreateDocumentKeyWizard::getSelectExpirationDateWizardPage() const
{
    return m_expirationDatePage;
}

SelectPasscodeWizardPage* CreateDocumentKeyWizard::getSelectPasscodeWizardPage() const
{
    return m_passcodePage;
}

SelectDocumentKeyUserWizardPage* CreateDocumentKeyWizard::getSelectDocumentKeyUserWizardPage() const
{
    return m_userPage;
}

CreateDocumentKeyConfirmationWizardPage*
CreateDocumentKeyWizard::getCreateDocumentKeyConfirmationWizardPage() const
{
    return m_confirmationPage;
}
