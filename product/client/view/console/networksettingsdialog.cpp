#include "networksettingsdialog.h"

#include "gui/itemicons.h"
#include "network/networksettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {

// Where the server shown comes from, when it is not the user's own: the settings file of a run of
// the local test server (tools/runclient.sh names it in TALVESSA_RUN_SETTINGS_FILE), or one set
// for every user. Empty when the user's own settings name it, or nothing does.
QString serverSource()
{
    const NetworkSettings settings;
    const QString file = settings.serverFileName();
    if (file.isEmpty())
        return QString();
    for (const QString& own : {settings.fileName(),
             QSettings(settings.format(), QSettings::UserScope, settings.organizationName()).fileName()}) {
        if (file == own)
            return QString();
    }
    if (file == qEnvironmentVariable("TALVESSA_RUN_SETTINGS_FILE"))
        return NetworkSettingsDialog::tr("ServerSetForThisRun");
    return NetworkSettingsDialog::tr("ServerSetForEveryUser").arg(file);
}

} // namespace

NetworkSettingsDialog::NetworkSettingsDialog(QWidget* parent)
    : NetworkDialog(parent)
    , m_serverSourceLabel(new QLabel(this))
    , m_line(new QFrame(this))
{
    initialize();
}

NetworkSettingsDialog::~NetworkSettingsDialog() = default;

void NetworkSettingsDialog::initialize()
{
    initializeWindow();
    initializeLayout();
}

void NetworkSettingsDialog::initializeWindow()
{
    setWindowTitle(tr("NetworkSettingsDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/server_client.png")));
    setMinimumWidth(250);
}

void NetworkSettingsDialog::initializeLayout()
{
    // A file name is shown as it is, never as markup.
    m_serverSourceLabel->setObjectName(QStringLiteral("serverSourceLabel"));
    m_serverSourceLabel->setTextFormat(Qt::PlainText);
    m_serverSourceLabel->setWordWrap(true);
    m_serverSourceLabel->setText(serverSource());
    m_serverSourceLabel->setVisible(!m_serverSourceLabel->text().isEmpty());

    auto* formLayout = new QFormLayout;
    formLayout->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout->addRow(m_serverNameLabel, m_serverNameLineEdit);
    formLayout->addRow(m_serverPortLabel, m_serverPortLineEdit);
    formLayout->addRow(m_defaultTimeZoneLabel, m_defaultTimeZoneComboBox);

    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setMinimumHeight(10);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(m_okPushButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_cancelPushButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formLayout);
    layout->addWidget(m_serverSourceLabel);
    layout->addWidget(m_notUsedLabel);
    layout->addWidget(m_line);
    layout->addLayout(buttonLayout);
}
