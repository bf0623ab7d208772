#include "selectfolderkeyuserwizardpage.h"

#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "client/view/keys/keyholders_p.h"

#include "gui/pickers/selectuserswidget.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

#include <QHBoxLayout>
#include <QPixmap>

SelectFolderKeyUserWizardPage::SelectFolderKeyUserWizardPage(CreateFolderKeyWizard* parent)
    : QWizardPage(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
{
    initializeWindow();
    initializeWidgets(parent);
}

SelectFolderKeyUserWizardPage::~SelectFolderKeyUserWizardPage() = default;

void SelectFolderKeyUserWizardPage::initializeWindow()
{
    setTitle(tr("SelectFolderKeyUserWizardPageTitle"));
    setSubTitle(tr("SelectFolderKeyUserWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/users.png")));
    setLayout(m_selectUsersWidget->getLayout());
}

void SelectFolderKeyUserWizardPage::initializeWidgets(CreateFolderKeyWizard* wizard)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(wizard ? wizard->getFolderId() : 0);
    qelt::data::SelectFolderKeyReply reply;
    if (keyholders::select(common::opcode::SelectFolderKey, request, reply)) {
        for (const qelt::data::FolderKey& key : reply.folder_key())
            m_selectUsersWidget->addExcludedUser(
                key.has_folder_key_user() ? key.folder_key_user().user_id() : 0);
    }
    m_selectUsersWidget->init();
    connect(m_selectUsersWidget, &SelectUsersWidget::setMode, this, &SelectFolderKeyUserWizardPage::setMode);
}

QList<QListWidgetItem*> SelectFolderKeyUserWizardPage::selectedItems() const
{
    return m_selectUsersWidget->selectedItems();
}

bool SelectFolderKeyUserWizardPage::isComplete() const
{
    return !selectedItems().isEmpty();
}

void SelectFolderKeyUserWizardPage::cleanupPage()
{ }

void SelectFolderKeyUserWizardPage::setMode(int mode)
{
    if (keyholders::completenessMode(*m_selectUsersWidget, mode))
        emit completeChanged();
}
