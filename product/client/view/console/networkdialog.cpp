#include "networkdialog.h"

#include "core/lib/network.h"
#include "core/lib/timezonedatabase.h"
#include "gui/linguist.h"
#include "network/networksettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int MinimumPort = 1024;
constexpr int MaximumPort = 65535;

} // namespace

NetworkDialog::NetworkDialog(QWidget* parent)
    : QDialog(parent)
    , m_serverNameLabel(new QLabel(tr("ServerName"), this))
    , m_serverNameLineEdit(new QLineEdit(this))
    , m_serverPortLabel(new QLabel(tr("ServerPort"), this))
    , m_serverPortSpinBox(new QSpinBox(this))
    , m_defaultTimeZoneLabel(new QLabel(tr("DefaultTimeZone"), this))
    , m_defaultTimeZoneComboBox(new QComboBox(this))
    , m_okPushButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelPushButton(new QPushButton(Linguist::tr("Cancel"), this))
{
    m_serverNameLineEdit->setObjectName(QStringLiteral("serverNameLineEdit"));
    m_serverPortSpinBox->setObjectName(QStringLiteral("serverPortSpinBox"));
    m_defaultTimeZoneComboBox->setObjectName(QStringLiteral("defaultTimeZoneComboBox"));
    m_okPushButton->setObjectName(QStringLiteral("okPushButton"));
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));
    m_serverNameLabel->setBuddy(m_serverNameLineEdit);
    m_serverPortLabel->setBuddy(m_serverPortSpinBox);
    m_defaultTimeZoneLabel->setBuddy(m_defaultTimeZoneComboBox);

    const NetworkSettings settings;

    const QString serverName = settings.getServerName();
    if (!serverName.isEmpty())
        m_serverNameLineEdit->setText(serverName);

    m_serverPortSpinBox->setRange(MinimumPort, MaximumPort);
    const unsigned int storedPort = settings.getServerPort();
    const int serverPort
        = storedPort <= static_cast<unsigned int>(MaximumPort) ? static_cast<int>(storedPort) : 0;
    m_serverPortSpinBox->setValue(network::IsValidPort(serverPort) ? serverPort : MinimumPort);

    // The database lists its regions in ascending byte order of their names.
    for (const std::string& region : TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list())
        m_defaultTimeZoneComboBox->addItem(QString::fromStdString(region));
    const int current = m_defaultTimeZoneComboBox->findText(
        settings.getDefaultTimeZone(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_defaultTimeZoneComboBox->setCurrentIndex(current >= 0 ? current : 0);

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
    return m_serverPortSpinBox->value();
}

QString NetworkDialog::getDefaultTimeZone() const
{
    return m_defaultTimeZoneComboBox->currentText();
}
