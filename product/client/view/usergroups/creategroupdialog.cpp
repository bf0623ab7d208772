/*
 * Builds a modal-style form of two labelled line edits over an Ok and a Cancel button, and hands
 * back what was typed. The constructor does all the setup; the buttons only end the dialog, and
 * the getters read the edits afterwards. EditGroupDialog builds on the same widgets, then replaces
 * title and icon and fills the edits.
 */
#include "creategroupdialog.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateGroupDialog::CreateGroupDialog(QWidget* parent)
    : QDialog(parent)
    , m_groupNameLabel(new QLabel(tr("GroupName")))
    , m_groupDescriptionLabel(new QLabel(tr("GroupDescription")))
    , m_groupNameLineEdit(new QLineEdit)
    , m_groupDescriptionLineEdit(new QLineEdit)
    , m_okPushButton(new QPushButton(Linguist::tr("Ok")))
    , m_cancelPushButton(new QPushButton(Linguist::tr("Cancel")))
    , m_separator(new QFrame)
{
    m_groupNameLineEdit->setObjectName(QStringLiteral("groupNameLineEdit"));
    m_groupDescriptionLineEdit->setObjectName(QStringLiteral("groupDescriptionLineEdit"));
    m_okPushButton->setObjectName(QStringLiteral("okPushButton"));
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));
    // Room for a name of a few words, such as "Budget Review Team for the Year", in full.
    const int fieldWidth = QFontMetrics(font()).averageCharWidth() * 40;
    // With an average character 8 pixels wide, each edit gets at least 320 pixels.
    m_groupNameLineEdit->setMinimumWidth(fieldWidth);
    m_groupDescriptionLineEdit->setMinimumWidth(fieldWidth);
    m_groupNameLabel->setBuddy(m_groupNameLineEdit);
    m_groupDescriptionLabel->setBuddy(m_groupDescriptionLineEdit);
    m_separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    m_separator->setMinimumHeight(10);

    setWindowTitle(tr("CreateGroupDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/users_add.png")));
    setMinimumWidth(300);

    auto* grid = new QGridLayout;
    grid->addWidget(m_groupNameLabel, 0, 0);
    grid->addWidget(m_groupNameLineEdit, 0, 1);
    grid->addWidget(m_groupDescriptionLabel, 1, 0);
    grid->addWidget(m_groupDescriptionLineEdit, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_okPushButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelPushButton);

    // The widgets were created without a parent; nesting their layouts in this one makes the
    // dialog their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_separator);
    layout->addLayout(buttons);

    // Ok accepts even an empty name, so the caller has to check getGroupName() before it sends
    // anything.
    connect(m_okPushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
}

CreateGroupDialog::~CreateGroupDialog() = default;

QString CreateGroupDialog::getGroupName() const
{
    // A name of blanks only comes back empty, which UserGroupBrowserView takes as nothing to do.
    return m_groupNameLineEdit->text().trimmed();
}

QString CreateGroupDialog::getGroupDescription() const
{
    // Unlike the name, an empty description is accepted and sent by UserGroupBrowserView.
    return m_groupDescriptionLineEdit->text().trimmed();
}
