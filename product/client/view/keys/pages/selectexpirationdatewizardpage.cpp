#include "selectexpirationdatewizardpage.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

SelectExpirationDateWizardPage::SelectExpirationDateWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_calendar(new QCalendarWidget(this))
{
    setTitle(tr("SelectExpirationDateWizardPageTitle"));
    setSubTitle(tr("SelectExpirationDateWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/hourglass.png")));

    using Slot = void (SelectExpirationDateWizardPage::*)(bool);
    struct Preset
    {
        const char* text;
        const char* name;
        Slot slot;
    };
    static const Preset presets[] = {
        {QT_TR_NOOP("OneWeekExpirationDate"), "oneWeek",
            &SelectExpirationDateWizardPage::toggleOneWeekExpirationDate},
        {QT_TR_NOOP("TwoWeeksExpirationDate"), "twoWeeks",
            &SelectExpirationDateWizardPage::toggleTwoWeeksExpirationDate},
        {QT_TR_NOOP("OneMonthExpirationDate"), "oneMonth",
            &SelectExpirationDateWizardPage::toggleOneMonthExpirationDate},
        {QT_TR_NOOP("ThreeMonthsExpirationDate"), "threeMonths",
            &SelectExpirationDateWizardPage::toggleThreeMonthsExpirationDate},
        {QT_TR_NOOP("SixMonthsExpirationDate"), "sixMonths",
            &SelectExpirationDateWizardPage::toggleSixMonthsExpirationDate},
        {QT_TR_NOOP("NineMonthsExpirationDate"), "nineMonths",
            &SelectExpirationDateWizardPage::toggleNineMonthsExpirationDate},
        {QT_TR_NOOP("OneYearExpirationDate"), "oneYear",
            &SelectExpirationDateWizardPage::toggleOneYearExpirationDate},
        {QT_TR_NOOP("TwoYearsExpirationDate"), "twoYears",
            &SelectExpirationDateWizardPage::toggleTwoYearsExpirationDate},
        {QT_TR_NOOP("ThreeYearsExpirationDate"), "threeYears",
            &SelectExpirationDateWizardPage::toggleThreeYearsExpirationDate},
        {QT_TR_NOOP("FourYearsExpirationDate"), "fourYears",
            &SelectExpirationDateWizardPage::toggleFourYearsExpirationDate},
        {QT_TR_NOOP("FiveYearsExpirationDate"), "fiveYears",
            &SelectExpirationDateWizardPage::toggleFiveYearsExpirationDate},
        {QT_TR_NOOP("TenYearsExpirationDate"), "tenYears",
            &SelectExpirationDateWizardPage::toggleTenYearsExpirationDate},
        {QT_TR_NOOP("SelectExpirationDate"), "select",
            &SelectExpirationDateWizardPage::toggleSelectExpirationDate},
    };

    m_calendar->setObjectName(QStringLiteral("expirationDateCalendar"));
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumDate(QDate::currentDate().addDays(1));
    registerField(
        QStringLiteral("expirationDateCalendar"), m_calendar, "selectedDate", SIGNAL(selectionChanged()));

    auto* buttons = new QVBoxLayout;
    QList<QRadioButton*> radioButtons;
    for (const Preset& preset : presets) {
        auto* radioButton = new QRadioButton(tr(preset.text), this);
        radioButton->setObjectName(QLatin1String(preset.name) + QStringLiteral("RadioButton"));
        buttons->addWidget(radioButton);
        radioButtons << radioButton;
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_calendar, 1);

    // One year is checked before the slots are connected; its date is selected below.
    radioButtons.at(6)->setChecked(true);
    for (int i = 0; i < radioButtons.size(); ++i)
        connect(radioButtons.at(i), &QRadioButton::toggled, this, presets[i].slot);
    m_calendar->setSelectionMode(QCalendarWidget::NoSelection);
    m_calendar->setSelectedDate(QDate::currentDate().addYears(1));
}

SelectExpirationDateWizardPage::~SelectExpirationDateWizardPage() = default;

void SelectExpirationDateWizardPage::cleanupPage()
{ }

void SelectExpirationDateWizardPage::setExpirationDate(const QDate& day)
{
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    auto* select = findChild<QRadioButton*>(QStringLiteral("selectRadioButton"));
    if (!select)
        return;
    select->setChecked(true);
    m_calendar->setSelectedDate(day);
}

void SelectExpirationDateWizardPage::selectPreset(bool on, const QDate& date)
{
    if (!on)
        return;
    m_calendar->setSelectionMode(QCalendarWidget::NoSelection);
    m_calendar->setSelectedDate(date);
}

void SelectExpirationDateWizardPage::toggleOneWeekExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addDays(7));
}

void SelectExpirationDateWizardPage::toggleTwoWeeksExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addDays(14));
}

void SelectExpirationDateWizardPage::toggleOneMonthExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addMonths(1));
}

void SelectExpirationDateWizardPage::toggleThreeMonthsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addMonths(3));
}

void SelectExpirationDateWizardPage::toggleSixMonthsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addMonths(6));
}

void SelectExpirationDateWizardPage::toggleNineMonthsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addMonths(9));
}

void SelectExpirationDateWizardPage::toggleOneYearExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(1));
}

void SelectExpirationDateWizardPage::toggleTwoYearsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(2));
}

void SelectExpirationDateWizardPage::toggleThreeYearsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(3));
}

void SelectExpirationDateWizardPage::toggleFourYearsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(4));
}

void SelectExpirationDateWizardPage::toggleFiveYearsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(5));
}

void SelectExpirationDateWizardPage::toggleTenYearsExpirationDate(bool on)
{
    selectPreset(on, QDate::currentDate().addYears(10));
}

void SelectExpirationDateWizardPage::toggleSelectExpirationDate(bool on)
{
    if (on)
        m_calendar->setSelectionMode(QCalendarWidget::SingleSelection);
}
