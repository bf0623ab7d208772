/*
 * Offers twelve preset periods and a free choice, all of which end in the calendar's selected
 * date, the one value the wizard reads as a field. A checked radio button runs its slot, which
 * turns its preset number into a date through presetDay and selects it through selectPreset; the
 * free choice only makes the calendar selectable. The dates count from m_today, which setRegion
 * works out anew for a region before it adjusts the calendar. Preset numbers must agree between
 * the constructor's table, the button list, presetDay and the slots.
 */
#include "selectexpirationdatewizardpage.h"

#include "client/view/keys/keypropertyvalues.h"

#include "gui/itemicons.h"
#include "gui/window/accessibility.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

SelectExpirationDateWizardPage::SelectExpirationDateWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_today(keypropertyvalues::today(std::string()))
{
    setTitle(tr("SelectExpirationDateWizardPageTitle"));
    setSubTitle(tr("SelectExpirationDateWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/hourglass.png")));

    using Slot = void (SelectExpirationDateWizardPage::*)(bool);
    // One radio button. A row's position is its preset number, and the free choice must stay last,
    // because the constructor takes the last button as m_selectButton.
    struct Preset
    {
        const char* text;
        // Start of the object name: "select" becomes "selectRadioButton", which setExpirationDate
        // searches for.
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
    accessibility::nameCalendar(m_calendar, tr("CalendarName"));
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The earliest day on offer is tomorrow, so a key cannot be set to expire today.
    m_calendar->setMinimumDate(m_today.addDays(1));
    // QWizard knows no default property for a calendar, so the property and its change signal are
    // named here.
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
    // The free choice leaves the list while it is copied, so that m_presetButtons holds just
    // presets 0 to 11, then returns so that the list matches the table row for row again.
    m_selectButton = radioButtons.takeLast();
    m_presetButtons = radioButtons;
    radioButtons << m_selectButton;
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_calendar, 1);
    // Made before the choices, the calendar would come first to Tab and take the focus as the
    // page opens: it follows them, as it stands beside them.
    setTabOrder(m_selectButton, m_calendar);

    // One year is checked before the slots are connected; its date is selected below.
    radioButtons.at(6)->setChecked(true);
    // Button i gets the slot of row i, which holds only while both keep the same order.
    for (int i = 0; i < radioButtons.size(); ++i)
        connect(radioButtons.at(i), &QRadioButton::toggled, this, presets[i].slot);
    m_calendar->setSelectionMode(QCalendarWidget::NoSelection);
    // The one-year slot was not yet connected when its button was checked, so its date is set by
    // hand.
    m_calendar->setSelectedDate(presetDay(6));
}

SelectExpirationDateWizardPage::~SelectExpirationDateWizardPage() = default;

// Empty, so that Back does not reset the calendar's field and leave it at odds with the checked
// button.
void SelectExpirationDateWizardPage::cleanupPage()
{ }

// Switches the page to the free choice with the given day. An invalid day, or one outside the
// calendar's range, changes nothing.
void SelectExpirationDateWizardPage::setExpirationDate(const QDate& day)
{
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    auto* select = findChild<QRadioButton*>(QStringLiteral("selectRadioButton"));
    if (!select)
        return;
    // Checking this button makes the calendar selectable through its slot; the preset button it
    // replaces reports off, which selectPreset ignores.
    select->setChecked(true);
    m_calendar->setSelectedDate(day);
}

// Moves the page to the region's current day, which may differ from the one it was built with. A
// preset is counted again from the new day, while a freely picked day is kept.
void SelectExpirationDateWizardPage::setRegion(const QString& region)
{
    m_region = region;
    m_today = keypropertyvalues::today(region.toStdString());
    const QDate tomorrow = m_today.addDays(1);
    if (m_selectButton->isChecked()) {
        // The picked day stays; the calendar starts no later than it, so as not to move it.
        const QDate picked = m_calendar->selectedDate();
        // With 11 May picked and 11 May already the current day in the region, tomorrow is 12 May
        // and the minimum becomes 11 May. With 20 May picked, the minimum is 12 May.
        m_calendar->setMinimumDate(picked.isValid() && picked < tomorrow ? picked : tomorrow);
        return;
    }
    m_calendar->setMinimumDate(tomorrow);
    // The checked button does not change, so no toggled signal would refresh its date; it is
    // selected directly.
    for (int preset = 0; preset < m_presetButtons.size(); ++preset) {
        if (m_presetButtons.at(preset)->isChecked())
            selectPreset(true, presetDay(preset));
    }
}

// Month and year steps keep the day of the month where it exists, else QDate takes the month's
// last day: one month after 31 January is 28 February, or 29 in a leap year.
QDate SelectExpirationDateWizardPage::presetDay(int preset) const
{
    switch (preset) {
    case 0:
        return m_today.addDays(7);
    case 1:
        return m_today.addDays(14);
    case 2:
        return m_today.addMonths(1);
    case 3:
        return m_today.addMonths(3);
    case 4:
        return m_today.addMonths(6);
    case 5:
        return m_today.addMonths(9);
    case 6:
        return m_today.addYears(1);
    case 7:
        return m_today.addYears(2);
    case 8:
        return m_today.addYears(3);
    case 9:
        return m_today.addYears(4);
    case 10:
        return m_today.addYears(5);
    // Preset 11, ten years, arrives here, as would a number outside the table.
    default:
        return m_today.addYears(10);
    }
}

// Changing presets sends toggled to two buttons, one going off and one going on. Only the latter
// may set the date, or the preset being left would select its own as well.
void SelectExpirationDateWizardPage::selectPreset(bool on, const QDate& date)
{
    if (!on)
        return;
    // Makes the calendar read-only to the user again after a free choice; selecting a date from
    // code still works.
    m_calendar->setSelectionMode(QCalendarWidget::NoSelection);
    m_calendar->setSelectedDate(date);
}

// Passes its row number in the constructor's table, as the other preset slots do: 0 stands for
// seven days, so 10 May gives 17 May.
void SelectExpirationDateWizardPage::toggleOneWeekExpirationDate(bool on)
{
    selectPreset(on, presetDay(0));
}

void SelectExpirationDateWizardPage::toggleTwoWeeksExpirationDate(bool on)
{
    selectPreset(on, presetDay(1));
}

void SelectExpirationDateWizardPage::toggleOneMonthExpirationDate(bool on)
{
    selectPreset(on, presetDay(2));
}

void SelectExpirationDateWizardPage::toggleThreeMonthsExpirationDate(bool on)
{
    selectPreset(on, presetDay(3));
}

void SelectExpirationDateWizardPage::toggleSixMonthsExpirationDate(bool on)
{
    selectPreset(on, presetDay(4));
}

void SelectExpirationDateWizardPage::toggleNineMonthsExpirationDate(bool on)
{
    selectPreset(on, presetDay(5));
}

void SelectExpirationDateWizardPage::toggleOneYearExpirationDate(bool on)
{
    selectPreset(on, presetDay(6));
}

void SelectExpirationDateWizardPage::toggleTwoYearsExpirationDate(bool on)
{
    selectPreset(on, presetDay(7));
}

void SelectExpirationDateWizardPage::toggleThreeYearsExpirationDate(bool on)
{
    selectPreset(on, presetDay(8));
}

void SelectExpirationDateWizardPage::toggleFourYearsExpirationDate(bool on)
{
    selectPreset(on, presetDay(9));
}

void SelectExpirationDateWizardPage::toggleFiveYearsExpirationDate(bool on)
{
    selectPreset(on, presetDay(10));
}

void SelectExpirationDateWizardPage::toggleTenYearsExpirationDate(bool on)
{
    selectPreset(on, presetDay(11));
}

// Leaves the selected date alone, so the user starts from the last preset's day. Nothing is needed
// on off, since the preset then checked locks the calendar through selectPreset.
void SelectExpirationDateWizardPage::toggleSelectExpirationDate(bool on)
{
    if (on)
        m_calendar->setSelectionMode(QCalendarWidget::SingleSelection);
}
