#include "selectkeyuserwizardpage.h"

#include "gui/itemicons.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/window/answer.h"

#include <QHBoxLayout>
#include <QPixmap>

namespace {

// The picker modes after which the page's completeness may have changed: its home groups or
// user groups listed, the selected list emptied, users added to it.
bool completenessMode(const SelectUsersWidget& picker, int mode)
{
    return mode == picker.modeHomeGroupsListed || mode == picker.modeUserGroupsListed
        || mode == picker.modeNoSelected || mode == picker.modeSelectedListed;
}

} // namespace

SelectKeyUserWizardPage::SelectKeyUserWizardPage(
    QWidget* parent, const QString& title, const QString& subTitle)
    : QWizardPage(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
{
    initializeWindow(title, subTitle);
    // Next and Finish wait for the users still moving between the picker's lists.
    connect(
        m_selectUsersWidget, &SelectUsersWidget::movesEnded, this, &SelectKeyUserWizardPage::completeChanged);
}

SelectKeyUserWizardPage::~SelectKeyUserWizardPage() = default;

void SelectKeyUserWizardPage::initializeWindow(const QString& title, const QString& subTitle)
{
    setTitle(title);
    setSubTitle(subTitle);
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/users.png")));
    setLayout(m_selectUsersWidget->getLayout());
}

void SelectKeyUserWizardPage::holdersRead(const Answer& answer, const QList<int>& holders)
{
    if (!answer.done()) {
        setSubTitle(tr("KeyHoldersNotRead").arg(answer.whyNotDone()));
        return;
    }
    for (int holder : holders)
        m_selectUsersWidget->addExcludedUser(holder);
    m_selectUsersWidget->init();
    connect(m_selectUsersWidget, &SelectUsersWidget::setMode, this, &SelectKeyUserWizardPage::setMode);
    m_holdersKnown = true;
    emit completeChanged();
}

QList<QListWidgetItem*> SelectKeyUserWizardPage::selectedItems() const
{
    return m_selectUsersWidget->selectedItems();
}

bool SelectKeyUserWizardPage::isComplete() const
{
    // The chosen users are read once the moves the owner asked for are made, never half of one.
    return m_holdersKnown && !m_selectUsersWidget->isMoving() && !selectedItems().isEmpty();
}

void SelectKeyUserWizardPage::cleanupPage()
{ }

void SelectKeyUserWizardPage::setMode(int mode)
{
    if (completenessMode(*m_selectUsersWidget, mode))
        emit completeChanged();
}
