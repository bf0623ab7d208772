#include "selectdocumentkeyuserwizardpage.h"

#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/keys/keyholders_p.h"

#include "gui/pickers/selectuserswidget.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <QHBoxLayout>
#include <QPixmap>

SelectDocumentKeyUserWizardPage::SelectDocumentKeyUserWizardPage(CreateDocumentKeyWizard* parent)
    : QWizardPage(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
{
    initializeWindow();
    initializeWidgets(parent);
}

SelectDocumentKeyUserWizardPage::~SelectDocumentKeyUserWizardPage() = default;

void SelectDocumentKeyUserWizardPage::initializeWindow()
{
    setTitle(tr("SelectDocumentKeyUserWizardPageTitle"));
    setSubTitle(tr("SelectDocumentKeyUserWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/users.png")));
    setLayout(m_selectUsersWidget->getLayout());
}

void SelectDocumentKeyUserWizardPage::initializeWidgets(CreateDocumentKeyWizard* wizard)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(wizard ? wizard->getDocumentId() : 0);
    qelt::data::SelectDocumentKeyReply reply;
    if (keyholders::select(common::opcode::SelectDocumentKey, request, reply)) {
        for (const qelt::data::DocumentKey& key : reply.document_key())
            m_selectUsersWidget->addExcludedUser(
                key.has_document_key_user() ? key.document_key_user().user_id() : 0);
    }
    m_selectUsersWidget->init();
    connect(
        m_selectUsersWidget, &SelectUsersWidget::setMode, this, &SelectDocumentKeyUserWizardPage::setMode);
}

QList<QListWidgetItem*> SelectDocumentKeyUserWizardPage::selectedItems() const
{
    return m_selectUsersWidget->selectedItems();
}

bool SelectDocumentKeyUserWizardPage::isComplete() const
{
    return !selectedItems().isEmpty();
}

void SelectDocumentKeyUserWizardPage::cleanupPage()
{ }

void SelectDocumentKeyUserWizardPage::setMode(int mode)
{
    if (keyholders::completenessMode(*m_selectUsersWidget, mode))
        emit completeChanged();
}
