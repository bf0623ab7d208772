#include "selectusersdialog.h"

#include "selectuserswidget.h"
#include "listselection_p.h"

#include <QDialogButtonBox>
#include <QPushButton>

SelectUsersDialog::SelectUsersDialog(QWidget* parent)
    : QDialog(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
    , m_buttonBox(listselection::layOutPickerDialog(this, m_selectUsersWidget->getLayout(),
          tr("SelectUsersDialogWindowTitle"), QStringLiteral(":icons/32x32/users.png")))
{
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, m_selectUsersWidget,
        &SelectUsersWidget::init);
}

SelectUsersDialog::~SelectUsersDialog() = default;

void SelectUsersDialog::addUser(const qelt::data::User& user)
{
    m_selectUsersWidget->addUser(user);
}

void SelectUsersDialog::addExcludedUser(int userId)
{
    m_selectUsersWidget->addExcludedUser(userId);
}

void SelectUsersDialog::addExcludedUserGroup(int userGroupId)
{
    m_selectUsersWidget->addExcludedUserGroup(userGroupId);
}

qelt::data::Users SelectUsersDialog::selectedUsers() const
{
    return m_selectUsersWidget->selectedUsers();
}

void SelectUsersDialog::init()
{
    m_selectUsersWidget->init();
}
