#include "selectkeyuserwizardpage.h"

#include "client/view/keys/keyholders_p.h"

#include "gui/pickers/selectuserswidget.h"

#include <QHBoxLayout>
#include <QPixmap>

SelectKeyUserWizardPage::SelectKeyUserWizardPage(
    QWidget* parent, const QString& title, const QString& subTitle)
    : QWizardPage(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
{
    initializeWindow(title, subTitle);
}

SelectKeyUserWizardPage::~SelectKeyUserWizardPage() = default;

void SelectKeyUserWizardPage::initializeWindow(const QString& title, const QString& subTitle)
{
    setTitle(title);
    setSubTitle(subTitle);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/users.png")));
    setLayout(m_selectUsersWidget->getLayout());
}

void SelectKeyUserWizardPage::initializeWidgets(const QList<int>& holders)
{
    for (int holder : holders)
        m_selectUsersWidget->addExcludedUser(holder);
    m_selectUsersWidget->init();
    connect(m_selectUsersWidget, &SelectUsersWidget::setMode, this, &SelectKeyUserWizardPage::setMode);
}

QList<QListWidgetItem*> SelectKeyUserWizardPage::selectedItems() const
{
    return m_selectUsersWidget->selectedItems();
}

bool SelectKeyUserWizardPage::isComplete() const
{
    return !selectedItems().isEmpty();
}

void SelectKeyUserWizardPage::cleanupPage()
{ }

void SelectKeyUserWizardPage::setMode(int mode)
{
    if (keyholders::completenessMode(*m_selectUsersWidget, mode))
        emit completeChanged();
}
