/*
 * Lets the user fill in a new message on three tabs that all work on the one message object passed
 * in. The general tab reports subject edits to the dialog, which stores the subject and switches
 * OK, and reports the read-only state straight to the two permission tabs. Since edits go into the
 * message while the user types, it has to stay alive as long as the dialog is in use.
 */
#include "createmessagedialog.h"

#include "createmessagedialoggeneraltab.h"
#include "createmessagedialogmessagecontentpermissionstab.h"
#include "createmessagedialogmessageuserpermissionstab.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include "message3.pb.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CreateMessageDialog::CreateMessageDialog(qelt::data::Message* message, QWidget* parent)
    : QDialog(parent)
    , m_message(message)
    , m_tabWidget(new QTabWidget(this))
    , m_buttonBox(new QDialogButtonBox(this))
    , m_generalTab(new CreateMessageDialogGeneralTab(message, this))
    , m_contentPermissionsTab(new CreateMessageDialogMessageContentPermissionsTab(message, this))
    , m_userPermissionsTab(new CreateMessageDialogMessageUserPermissionsTab(message, this))
    , m_okButton(new QPushButton(Linguist::tr("Ok")))
    , m_cancelButton(new QPushButton(Linguist::tr("Cancel")))
{
    setWindowTitle(tr("CreateMessageDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/mail_add.png")));
    setMinimumWidth(480);
    // Every tab label in full: the dialog widens to the tab bar instead of scrolling it.
    m_tabWidget->setUsesScrollButtons(false);
    m_tabWidget->setElideMode(Qt::ElideNone);
    // The focus goes to the tab bar and the pages: the frame around them is no stop of its own.
    m_tabWidget->setFocusPolicy(Qt::NoFocus);

    m_tabWidget->addTab(m_generalTab, Linguist::tr("GeneralTab"));
    m_tabWidget->addTab(m_contentPermissionsTab,
        itemicons::icon(QStringLiteral(":icons/32x32/mail_open2.png")), tr("MessageContentPermissionsTab"));
    m_tabWidget->addTab(m_userPermissionsTab, itemicons::icon(QStringLiteral(":icons/32x32/user.png")),
        tr("MessageUserPermissionsTab"));

    m_okButton->setObjectName(QStringLiteral("Ok"));
    m_cancelButton->setObjectName(QStringLiteral("Cancel"));
    // OK starts disabled and is switched only by messageSubjectTextEdited(), so a message cannot
    // be accepted with this button before a subject is typed.
    m_okButton->setEnabled(false);
    // The buttons were created without a parent; addButton() makes the box their owner. The roles
    // decide whether a click arrives as accepted() or rejected().
    m_buttonBox->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    m_buttonBox->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabWidget);
    layout->addWidget(m_buttonBox);
    // Called before the dialog is shown, this picks the widget that has the focus when it opens,
    // so the user can type the subject at once.
    m_generalTab->getSubjectLineEdit()->setFocus();

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_generalTab, &CreateMessageDialogGeneralTab::messageSubjectTextEdited, this,
        &CreateMessageDialog::messageSubjectTextEdited);
    // Both permission tabs get the state directly from the general tab; a further tab that depends
    // on it needs its own connection.
    connect(m_generalTab, &CreateMessageDialogGeneralTab::messageReadOnlyStateChanged,
        m_contentPermissionsTab,
        &CreateMessageDialogMessageContentPermissionsTab::messageReadOnlyStateChanged);
    connect(m_generalTab, &CreateMessageDialogGeneralTab::messageReadOnlyStateChanged, m_userPermissionsTab,
        &CreateMessageDialogMessageUserPermissionsTab::messageReadOnlyStateChanged);
}

CreateMessageDialog::~CreateMessageDialog() = default;

// Typing "  Hello " stores "Hello" and enables OK. Input of blanks alone disables OK but leaves
// the last non-empty subject in the message. Cancel does not undo what was stored, so a caller
// uses the subject only after the dialog was accepted.
void CreateMessageDialog::messageSubjectTextEdited(const QString& text)
{
    const QString subject = text.trimmed();
    if (!subject.isEmpty())
        m_message->set_message_subject(subject.toStdString());
    m_okButton->setEnabled(!subject.isEmpty());
}
