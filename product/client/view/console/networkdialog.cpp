#include "networkdialog.h"

#include "core/lib/network.h"
#include "core/lib/timezonedatabase.h"
#include "gui/linguist.h"
#include "gui/window/modalrun.h"
#include "network/networksettings.h"
#include "network/storedsetting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>

namespace {

constexpr int MinimumPort = 1024;
constexpr int MaximumPort = 65535;

} // namespace

NetworkDialog::NetworkDialog(QWidget* parent)
    : QDialog(parent)
    , m_serverNameLabel(new QLabel(tr("ServerName"), this))
    , m_serverNameLineEdit(new QLineEdit(this))
    , m_serverPortLabel(new QLabel(tr("ServerPort"), this))
    , m_serverPortLineEdit(new QLineEdit(this))
    , m_defaultTimeZoneLabel(new QLabel(tr("DefaultTimeZone"), this))
    , m_defaultTimeZoneComboBox(new QComboBox(this))
    , m_notUsedLabel(new QLabel(this))
    , m_okPushButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelPushButton(new QPushButton(Linguist::tr("Cancel"), this))
{
    m_serverNameLineEdit->setObjectName(QStringLiteral("serverNameLineEdit"));
    m_serverPortLineEdit->setObjectName(QStringLiteral("serverPortLineEdit"));
    m_defaultTimeZoneComboBox->setObjectName(QStringLiteral("defaultTimeZoneComboBox"));
    m_okPushButton->setObjectName(QStringLiteral("okPushButton"));
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));
    m_serverNameLabel->setBuddy(m_serverNameLineEdit);
    m_serverPortLabel->setBuddy(m_serverPortLineEdit);
    m_defaultTimeZoneLabel->setBuddy(m_defaultTimeZoneComboBox);

    const NetworkSettings settings;

    // The stored values come as the user or another program left them: shown as text, never as
    // markup.
    m_notUsedLabel->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    m_notUsedLabel->setTextFormat(Qt::PlainText);
    m_notUsedLabel->setWordWrap(true);
    m_notUsedLabel->setText(storedsetting::tell(settings.notUsed()));
    m_notUsedLabel->setVisible(!m_notUsedLabel->text().isEmpty());

    const QString serverName = settings.getServerName();
    if (!serverName.isEmpty())
        m_serverNameLineEdit->setText(serverName);

    // A plain field rather than a spin box: a spin box drops digits beyond its range as they are
    // typed and puts back its last value when the text is out of range or empty, so the user
    // would not see what was refused. OK checks the text instead.
    const unsigned int storedPort = settings.getServerPort();
    const int serverPort
        = storedPort <= static_cast<unsigned int>(MaximumPort) ? static_cast<int>(storedPort) : 0;
    m_serverPortLineEdit->setText(
        QString::number(network::IsValidPort(serverPort) ? serverPort : MinimumPort));

    // The database lists its regions in ascending byte order of their names.
    for (const std::string& region : TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list())
        m_defaultTimeZoneComboBox->addItem(QString::fromStdString(region));
    const int current = m_defaultTimeZoneComboBox->findText(
        settings.getDefaultTimeZone(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_defaultTimeZoneComboBox->setCurrentIndex(current >= 0 ? current : 0);

    m_shownServerName = getServerName();
    m_shownServerPort = getServerPort();
    m_shownDefaultTimeZone = getDefaultTimeZone();

    // Return anywhere in the dialog presses OK.
    m_okPushButton->setDefault(true);
    connect(m_okPushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
}

NetworkDialog::~NetworkDialog() = default;

QString NetworkDialog::getServerName() const
{
    return m_serverNameLineEdit->text().trimmed();
}

int NetworkDialog::getServerPort() const
{
    bool number = false;
    const int port = m_serverPortLineEdit->text().trimmed().toInt(&number, 10);
    return number && network::IsValidPort(port) ? port : 0;
}

QString NetworkDialog::getDefaultTimeZone() const
{
    return m_defaultTimeZoneComboBox->currentText();
}

bool NetworkDialog::serverChanged() const
{
    return getServerName() != m_shownServerName || getServerPort() != m_shownServerPort;
}

bool NetworkDialog::defaultTimeZoneChanged() const
{
    return getDefaultTimeZone() != m_shownDefaultTimeZone;
}

void NetworkDialog::accept()
{
    QWidget* refused = nullptr;
    QString warning;
    if (!network::IsValidServerName(getServerName().toStdString())) {
        refused = m_serverNameLineEdit;
        warning = tr("InvalidServerNameWarning");
    } else if (getServerPort() == 0) {
        refused = m_serverPortLineEdit;
        warning = tr("InvalidServerPortWarning");
    }
    if (!refused) {
        QDialog::accept();
        return;
    }
    revealNetworkFields();
    modal::warning(this, windowTitle(), warning, QMessageBox::Ok);
    refused->setFocus();
}

void NetworkDialog::revealNetworkFields()
{ }
