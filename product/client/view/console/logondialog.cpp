/*
 * Builds the dialog that takes a user name and password, with server, port and time zone shown on
 * demand. The base constructor makes and fills the network widgets; this class adds its own and
 * lays out both sets together. The Options box decides whether the network rows show, and a
 * refused server name or port brings them back by checking that box. One dialog can serve several
 * tries: its caller reads the values, clears the password and calls prepareRetry before running it
 * again.
 */
#include "logondialog.h"

#include "secrettext_p.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "network/networksettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

LogonDialog::LogonDialog(QWidget* parent)
    : NetworkDialog(parent)
    , m_userNameLabel(new QLabel(tr("UserName"), this))
    , m_userNameLineEdit(new QLineEdit(this))
    , m_userPasswordLabel(new QLabel(tr("UserPassword"), this))
    , m_userPasswordLineEdit(new QLineEdit(this))
    , m_showPasswordCheckBox(new QCheckBox(Linguist::tr("ShowPassword"), this))
    , m_optionsCheckBox(new QCheckBox(Linguist::tr("Options"), this))
    , m_pictureLabel(new QLabel(this))
    , m_line(new QFrame(this))
{
    m_userNameLineEdit->setObjectName(QStringLiteral("userNameLineEdit"));
    m_userPasswordLineEdit->setObjectName(QStringLiteral("userPasswordLineEdit"));
    m_showPasswordCheckBox->setObjectName(QStringLiteral("showPasswordCheckBox"));
    m_optionsCheckBox->setObjectName(QStringLiteral("optionsCheckBox"));
    m_userNameLabel->setBuddy(m_userNameLineEdit);
    m_userPasswordLabel->setBuddy(m_userPasswordLineEdit);
    // The call is virtual but made from the constructor, so it reaches this class's version: an
    // override in a subclass would not run here.
    initialize();
}

LogonDialog::~LogonDialog()
{
    // A cancelled dialog can still hold a typed password. The field is still alive here, since Qt
    // deletes child widgets only in the base destructor.
    secrettext::clear(m_userPasswordLineEdit);
}

QString LogonDialog::getUserName() const
{
    return m_userNameLineEdit->text().trimmed();
}

QString LogonDialog::getUserPassword() const
{
    return m_userPasswordLineEdit->text().trimmed();
}

void LogonDialog::clearUserPassword()
{
    secrettext::clear(m_userPasswordLineEdit);
}

void LogonDialog::prepareRetry()
{
    secrettext::clear(m_userPasswordLineEdit);
    m_userPasswordLineEdit->setFocus();
}

void LogonDialog::offerSession(
    const QString& userName, const QString& serverName, int serverPort, const QString& defaultTimeZone)
{
    // The values serverChanged compares with were recorded in the base constructor, so an offered
    // server that differs from the one first shown counts as a change. The rows stay hidden if
    // Options is unchecked.
    m_userNameLineEdit->setText(userName);
    m_serverNameLineEdit->setText(serverName);
    m_serverPortLineEdit->setText(QString::number(serverPort));
    const int zone
        = m_defaultTimeZoneComboBox->findText(defaultTimeZone, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A zone the list does not hold gives -1, which would leave the box with no choice and an
    // empty zone name; the entry chosen at construction stays instead.
    if (zone >= 0)
        m_defaultTimeZoneComboBox->setCurrentIndex(zone);
    m_userPasswordLineEdit->clear();
    if (!userName.isEmpty())
        m_userPasswordLineEdit->setFocus();
}

void LogonDialog::initialize()
{
    initializeWindow();
    initializeLayout();
    initializeWidgets();
}

void LogonDialog::initializeWindow()
{
    setWindowTitle(tr("LogonDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/log_in.png")));
    setMinimumWidth(250);
}

void LogonDialog::initializeLayout()
{
    m_pictureLabel->setPixmap(QPixmap(QStringLiteral(":images/login.jpg")));
    auto* pictureLayout = new QHBoxLayout;
    pictureLayout->addStretch();
    pictureLayout->addWidget(m_pictureLabel);
    pictureLayout->addStretch();

    auto* formLayout = new QFormLayout;
    formLayout->addRow(m_userNameLabel, m_userNameLineEdit);
    formLayout->addRow(m_userPasswordLabel, m_userPasswordLineEdit);
    formLayout->addRow(m_serverNameLabel, m_serverNameLineEdit);
    formLayout->addRow(m_serverPortLabel, m_serverPortLineEdit);
    formLayout->addRow(m_defaultTimeZoneLabel, m_defaultTimeZoneComboBox);

    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(m_okPushButton);
    buttonLayout->addWidget(m_cancelPushButton);
    buttonLayout->addSpacerItem(new QSpacerItem(25, 1));
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_showPasswordCheckBox);
    buttonLayout->addWidget(m_optionsCheckBox);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictureLayout);
    layout->addSpacerItem(new QSpacerItem(1, 25));
    layout->addLayout(formLayout);
    // The base hides this label when it has no text, and the layout then gives it no room.
    layout->addWidget(m_notUsedLabel);
    layout->addSpacerItem(new QSpacerItem(1, 25));
    layout->addWidget(m_line);
    layout->addLayout(buttonLayout);
    // The dialog takes the size its visible rows need, and follows them when Options changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_userNameLineEdit, m_userPasswordLineEdit);
    setTabOrder(m_userPasswordLineEdit, m_serverNameLineEdit);
    setTabOrder(m_serverNameLineEdit, m_serverPortLineEdit);
    setTabOrder(m_serverPortLineEdit, m_defaultTimeZoneComboBox);
    setTabOrder(m_defaultTimeZoneComboBox, m_okPushButton);
    setTabOrder(m_okPushButton, m_cancelPushButton);
    setTabOrder(m_cancelPushButton, m_showPasswordCheckBox);
    setTabOrder(m_showPasswordCheckBox, m_optionsCheckBox);
}

void LogonDialog::initializeWidgets()
{
    m_userPasswordLineEdit->setEchoMode(QLineEdit::Password);

    // With a server already stored, the network rows stay out of the way.
    const bool serverStored = !NetworkSettings().getServerName().trimmed().isEmpty();
    m_optionsCheckBox->setChecked(!serverStored);
    // Called directly because the signals are connected only below. Even a connected box would not
    // do: with a server stored it is unchecked from the start, so setting it to unchecked emits
    // nothing and the rows would stay visible.
    setNetworkRowsVisible(!serverStored);

    m_userNameLineEdit->setFocus();

    connect(m_showPasswordCheckBox, &QCheckBox::stateChanged, this, &LogonDialog::toggleShowPassword);
    connect(m_optionsCheckBox, &QCheckBox::stateChanged, this, &LogonDialog::optionsStateChanged);
}

void LogonDialog::toggleShowPassword(int state)
{
    m_userPasswordLineEdit->setEchoMode(state == Qt::Checked ? QLineEdit::Normal : QLineEdit::Password);
}

void LogonDialog::optionsStateChanged(int state)
{
    setNetworkRowsVisible(state == Qt::Checked);
    // Hiding the rows may hide the field that has the focus. When accept reveals the rows, it sets
    // the focus on the refused field afterwards, so that one wins over this.
    m_userNameLineEdit->setFocus();
}

void LogonDialog::revealNetworkFields()
{
    // The rows appear through optionsStateChanged; when the box is checked already, no signal
    // comes and they are in view anyway.
    m_optionsCheckBox->setChecked(true);
}

void LogonDialog::setNetworkRowsVisible(bool visible)
{
    m_serverNameLabel->setVisible(visible);
    m_serverNameLineEdit->setVisible(visible);
    m_serverPortLabel->setVisible(visible);
    m_serverPortLineEdit->setVisible(visible);
    m_defaultTimeZoneLabel->setVisible(visible);
    m_defaultTimeZoneComboBox->setVisible(visible);
}
