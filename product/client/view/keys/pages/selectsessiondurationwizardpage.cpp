/*
 * Holds a key's session limit as a number plus a unit, and turns a duration in seconds back into
 * that pair. The restricted button decides whether the number and unit are visible: its toggled
 * signal leads to toggleRestrictedDuration(), also when setSessionDuration() changes the choice
 * from code. The results leave the page as wizard fields.
 */
#include "selectsessiondurationwizardpage.h"

#include "gui/itemicons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

SelectSessionDurationWizardPage::SelectSessionDurationWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_unrestrictedDurationRadioButton(new QRadioButton(tr("UnrestrictedDuration"), this))
    , m_restrictedDurationRadioButton(new QRadioButton(tr("RestrictedDuration"), this))
    , m_line(new QLabel(this))
    , m_durationLabel(new QLabel(tr("Duration"), this))
    , m_durationSpinBox(new QSpinBox(this))
    , m_unitsLabel(new QLabel(tr("Units"), this))
    , m_durationComboBox(new QComboBox(this))
{
    setTitle(tr("SelectSessionDurationWizardPageTitle"));
    setSubTitle(tr("SelectSessionDurationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/stopwatch.png")));

    m_unrestrictedDurationRadioButton->setObjectName(QStringLiteral("unrestrictedDurationRadioButton"));
    m_restrictedDurationRadioButton->setObjectName(QStringLiteral("restrictedDurationRadioButton"));
    m_durationSpinBox->setObjectName(QStringLiteral("durationSpinBox"));
    m_durationComboBox->setObjectName(QStringLiteral("durationComboBox"));
    m_unrestrictedDurationRadioButton->setChecked(true);
    m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // One range serves both units. Its lower end of 1 keeps a limited session from reading 0,
    // which setSessionDuration() takes as unrestricted.
    m_durationSpinBox->setRange(1, 28800);
    m_durationSpinBox->setValue(60);
    m_durationComboBox->addItem(tr("Minutes"));
    m_durationComboBox->addItem(tr("Hours"));
    m_durationComboBox->setCurrentIndex(0);
    m_durationLabel->setBuddy(m_durationSpinBox);
    m_unitsLabel->setBuddy(m_durationComboBox);

    registerField(QStringLiteral("restrictedDuration"), m_restrictedDurationRadioButton);
    registerField(QStringLiteral("durationSpinBox"), m_durationSpinBox);
    registerField(QStringLiteral("durationComboBox"), m_durationComboBox);

    auto* form = new QFormLayout;
    form->addRow(m_durationLabel, m_durationSpinBox);
    form->addRow(m_unitsLabel, m_durationComboBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_unrestrictedDurationRadioButton);
    layout->addWidget(m_restrictedDurationRadioButton);
    layout->addWidget(m_line);
    layout->addLayout(form);
    layout->addStretch();

    connect(m_restrictedDurationRadioButton, &QRadioButton::toggled, this,
        &SelectSessionDurationWizardPage::toggleRestrictedDuration);
    // No toggled signal has reached the slot yet, so the inputs are hidden by hand to match the
    // checked button.
    toggleRestrictedDuration(false);
}

SelectSessionDurationWizardPage::~SelectSessionDurationWizardPage() = default;

// Keeps the inputs on Back, where QWizardPage would reset the fields to their initial values.
void SelectSessionDurationWizardPage::cleanupPage()
{ }

void SelectSessionDurationWizardPage::setSessionDuration(int seconds)
{
    if (seconds <= 0) {
        m_unrestrictedDurationRadioButton->setChecked(true);
        return;
    }
    constexpr int Hour = 3600;
    // Rounds up, so 61 seconds become 2 minutes; testing the remainder separately avoids a sum
    // that could overflow near the largest int.
    const int minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    // Hours serve whole hours and lengths whose minutes exceed the spin box. 7200 gives 2 hours
    // and 5400 gives 90 minutes, while 1728001 makes 28801 minutes, over the maximum of 28800, and
    // so becomes 481 hours.
    const bool hours = seconds % Hour == 0 || minutes > m_durationSpinBox->maximum();
    m_durationComboBox->setCurrentIndex(hours ? 1 : 0);
    m_durationSpinBox->setValue(hours ? seconds / Hour + (seconds % Hour != 0 ? 1 : 0) : minutes);
    // Checked last, so the inputs appear with their final values already set.
    m_restrictedDurationRadioButton->setChecked(true);
}

void SelectSessionDurationWizardPage::toggleRestrictedDuration(bool on)
{
    // The casts give the braced list a single element type. Hidden inputs keep their values, so
    // their fields still return a number and a unit while the session is unrestricted.
    for (QWidget* widget : {static_cast<QWidget*>(m_durationLabel), static_cast<QWidget*>(m_durationSpinBox),
             static_cast<QWidget*>(m_unitsLabel), static_cast<QWidget*>(m_durationComboBox)})
        widget->setVisible(on);
}
