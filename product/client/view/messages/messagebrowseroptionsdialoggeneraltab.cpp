/*
 * Offers the two activation modes as radio buttons in one exclusive group. The constructor checks
 * the button for the stored mode; from then on the group holds the choice, and getActivationMode
 * hands it to the dialog, which does the storing. Nothing is written here.
 */
#include "messagebrowseroptionsdialoggeneraltab.h"

#include "messagebrowseroptionsdialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

MessageBrowserOptionsDialogGeneralTab::MessageBrowserOptionsDialogGeneralTab(QWidget* parent)
    : QWidget(parent)
    , m_buttonGroup(new QButtonGroup(this))
    , m_showAllMessagesRadioButton(new QRadioButton(tr("MessagesActivationModeShowAllMessages")))
    , m_showMessagesNotAssignedToFoldersRadioButton(
          new QRadioButton(tr("MessagesActivationModeShowMessagesNotAssignedToFolders")))
{
    m_showAllMessagesRadioButton->setObjectName(QStringLiteral("MessagesActivationModeShowAllMessages"));
    m_showMessagesNotAssignedToFoldersRadioButton->setObjectName(
        QStringLiteral("MessagesActivationModeShowMessagesNotAssignedToFolders"));
    // The enum values serve as button ids, so the checked id is the very number stored, with no
    // mapping between. Without explicit ids the group would number the buttons itself, with
    // negative values.
    m_buttonGroup->addButton(m_showAllMessagesRadioButton, MessageBrowserOptionsDialog::ShowAllMessages);
    m_buttonGroup->addButton(m_showMessagesNotAssignedToFoldersRadioButton,
        MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders);

    auto* groupBox = new QGroupBox(tr("MessagesActivationMode"));
    auto* groupLayout = new QVBoxLayout(groupBox);
    // The label and the buttons were made without a parent; adding them to the layout makes them
    // children of the group box, which deletes them.
    groupLayout->addWidget(new QLabel(tr("ActivationModeLabel")));
    groupLayout->addWidget(m_showAllMessagesRadioButton);
    groupLayout->addWidget(m_showMessagesNotAssignedToFoldersRadioButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(groupBox);

    // A stored value that is none of the choices reads as the default; the dialog names it.
    if (MessageBrowserOptionsDialog::GetActivationMode()
        == MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders)
        m_showMessagesNotAssignedToFoldersRadioButton->setChecked(true);
    else
        m_showAllMessagesRadioButton->setChecked(true);
}

MessageBrowserOptionsDialogGeneralTab::~MessageBrowserOptionsDialogGeneralTab() = default;

int MessageBrowserOptionsDialogGeneralTab::getActivationMode() const
{
    // The id would be -1 with no button checked. The constructor checks one, and an exclusive
    // group lets the user change the choice but not clear it.
    return m_buttonGroup->checkedId();
}
