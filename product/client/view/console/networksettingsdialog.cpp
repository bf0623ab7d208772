#include "networksettingsdialog.h"

#include "gui/itemicons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetworkSettingsDialog::NetworkSettingsDialog(QWidget* parent)
    : NetworkDialog(parent)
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
    layout->addWidget(m_notUsedLabel);
    layout->addWidget(m_line);
    layout->addLayout(buttonLayout);
}
