#include "selectusersdialog.h"

#include "selectuserswidget.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

SelectUsersDialog::SelectUsersDialog(QWidget* parent)
    : QDialog(parent)
    , m_selectUsersWidget(new SelectUsersWidget(this))
    , m_buttonBox(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, this))
{
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    setWindowTitle(tr("SelectUsersDialogWindowTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/users.png")));
    setMinimumWidth(800);
    setMinimumHeight(600);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    line->setMinimumHeight(10);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_selectUsersWidget->getLayout());
    layout->addWidget(line);
    layout->addWidget(m_buttonBox);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
