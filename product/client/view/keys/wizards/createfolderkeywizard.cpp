#include "createfolderkeywizard.h"

#include "createfolderkeyconfirmationwizardpage.h"
#include "createfolderkeyintroductionwizardpage.h"
#include "client/view/keys/keytemplate_p.h"
#include "client/view/keys/pages/selectactivedayswizardpage.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/pages/selectactivemonthswizardpage.h"
#include "client/view/keys/pages/selectactivestatuswizardpage.h"
#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "client/view/keys/pages/selectfolderkeypermissionswizardpage.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "client/view/keys/pages/selectsessiondurationwizardpage.h"

#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"

#include "user3.pb.h"

#include <QIcon>
#include <QListWidgetItem>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <initializer_list>

CreateFolderKeyWizard::CreateFolderKeyWizard(int folderId, const QString& folderName, QWidget* parent)
    : QWizard(parent)
    , m_folderId(folderId)
    , m_folderName(folderName)
    , m_introductionPage(new CreateFolderKeyIntroductionWizardPage(this))
    , m_permissionsPage(new SelectFolderKeyPermissionsWizardPage(this))
    , m_activeStatusPage(new SelectActiveStatusWizardPage(this))
    , m_activeMonthsPage(new SelectActiveMonthsWizardPage(this))
    , m_activeDaysPage(new SelectActiveDaysWizardPage(this))
    , m_activeHoursPage(new SelectActiveHoursWizardPage(this))
    , m_sessionDurationPage(new SelectSessionDurationWizardPage(this))
    , m_expirationDatePage(new SelectExpirationDateWizardPage(this))
    , m_passcodePage(new SelectPasscodeWizardPage(this))
    , m_userPage(new SelectFolderKeyUserWizardPage(this))
    , m_confirmationPage(new CreateFolderKeyConfirmationWizardPage(this))
{
    setWindowTitle(tr("CreateFolderKeyWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/folder_key.png")));
    setMinimumWidth(800);
    setMinimumHeight(600);
    setWizardStyle(QWizard::ModernStyle);
    for (QWizardPage* page : std::initializer_list<QWizardPage*> {m_introductionPage, m_permissionsPage,
             m_activeStatusPage, m_activeMonthsPage, m_activeDaysPage, m_activeHoursPage,
             m_sessionDurationPage, m_expirationDatePage, m_passcodePage, m_userPage, m_confirmationPage})
        addPage(page);
}

CreateFolderKeyWizard::~CreateFolderKeyWizard() = default;

qelt::data::FolderKey CreateFolderKeyWizard::folderKey()
{
    qelt::data::FolderKey key;
    FolderKeyWriter writer(key);
    const DbTimestamp now(boost::posix_time::microsec_clock::universal_time());
    writer.setDescription(std::string());
    writer.setProperties(0);
    writer.setCreationDate(now.toDbString());
    keytemplate::writeActive<FolderKeyWriter, FolderKeyProxy>(*this, writer);
    keytemplate::writeHours(*this, writer);
    key.mutable_folder_key_security_descriptor()->set_audits(0);
    keytemplate::writePasscode(*this, writer);
    writer.setPermission(
        FolderKeyProxy::PermissionView, field(QStringLiteral("permissionViewFolderContents")).toBool());
    writer.setPermission(
        FolderKeyProxy::PermissionSearch, field(QStringLiteral("permissionSearchFolderContents")).toBool());
    keytemplate::writeDurationAndExpiration(*this, writer);
    writer.setExpirationAction(FolderKeyProxy::ExpirationAction(0));
    return key;
}

QList<qelt::data::FolderKey> CreateFolderKeyWizard::folderKeys()
{
    QList<qelt::data::FolderKey> keys;
    const QList<QListWidgetItem*> items = m_userPage->selectedItems();
    const qelt::data::FolderKey keyTemplate = folderKey();
    for (const QListWidgetItem* item : items) {
        qelt::data::FolderKey key;
        FolderKeyWriter writer(key);
        writer = FolderKeyReader(keyTemplate);
        writer.setFolderId(m_folderId);
        writer.setFolderName(m_folderName.toUtf8().toStdString());
        const qelt::data::User user = item->data(UserRecordRole).value<qelt::data::User>();
        writer.setUserId(user.user_id());
        writer.setUserLastName(user.user_last_name());
        writer.setUserFirstName(user.user_first_name());
        writer.setUserMiddleName(user.user_middle_name());
        keys << key;
    }
    return keys;
}

int CreateFolderKeyWizard::getFolderId() const
{
    return m_folderId;
}

QString CreateFolderKeyWizard::getFolderName() const
{
    return m_folderName;
}

void CreateFolderKeyWizard::accept()
{
    QDialog::accept();
}

CreateFolderKeyIntroductionWizardPage* CreateFolderKeyWizard::getCreateFolderKeyIntroductionWizardPage() const
{
    return m_introductionPage;
}

SelectFolderKeyPermissionsWizardPage* CreateFolderKeyWizard::getSelectFolderKeyPermissionsWizardPage() const
{
    return m_permissionsPage;
}

SelectActiveStatusWizardPage* CreateFolderKeyWizard::getSelectActiveStatusWizardPage() const
{
    return m_activeStatusPage;
}

SelectActiveMonthsWizardPage* CreateFolderKeyWizard::getSelectActiveMonthsWizardPage() const
{
    return m_activeMonthsPage;
}

SelectActiveDaysWizardPage* CreateFolderKeyWizard::getSelectActiveDaysWizardPage() const
{
    return m_activeDaysPage;
}

SelectActiveHoursWizardPage* CreateFolderKeyWizard::getSelectActiveHoursWizardPage() const
{
    return m_activeHoursPage;
}

SelectSessionDurationWizardPage* CreateFolderKeyWizard::getSelectSessionDurationWizardPage() const
{
    return m_sessionDurationPage;
}

SelectExpirationDateWizardPage* CreateFolderKeyWizard::getSelectExpirationDateWizardPage() const
{
    return m_expirationDatePage;
}

SelectPasscodeWizardPage* CreateFolderKeyWizard::getSelectPasscodeWizardPage() const
{
    return m_passcodePage;
}

SelectFolderKeyUserWizardPage* CreateFolderKeyWizard::getSelectFolderKeyUserWizardPage() const
{
    return m_userPage;
}

CreateFolderKeyConfirmationWizardPage* CreateFolderKeyWizard::getCreateFolderKeyConfirmationWizardPage() const
{
    return m_confirmationPage;
}
