#include "selectactivehourswizardpage.h"

#include "client/view/keys/keypropertyvalues.h"

#include "core/lib/time.h"
#include "core/lib/timezone.h"
#include "core/lib/timezonedatabase.h"

#include "gui/itemicons.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QTimeZone>
#include <QVBoxLayout>

#include <boost/date_time/gregorian/gregorian.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

enum Column {
    RegionColumn = 0,
    StandardAbbrevColumn = 1,
    DaylightAbbrevColumn = 2,
    ActiveHoursColumn = 3,
    DurationColumn = 4,
};

QLabel* horizontalLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    return line;
}

// Read-only, but enabled: a row looks as usable as it is. Selectable, so that the row of the
// chosen region can be shown selected; the view takes no selection from the user.
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Today in the region on the key's clock, which judges the key's hours; a special date when the
// clock stands beyond the calendar's range.
boost::gregorian::date keyDay(const std::string& region)
{
    const QDate today = keypropertyvalues::today(region);
    if (!today.isValid() || today.year() < 1400 || today.year() > 9999)
        return boost::gregorian::date(boost::gregorian::not_a_date_time);
    return boost::gregorian::date(static_cast<unsigned short>(today.year()),
        static_cast<unsigned short>(today.month()), static_cast<unsigned short>(today.day()));
}

// Columns 3 and 4 of every row, hidden rows included: the interval in the row's zone and the
// real time it lasts today in the key's region, on its clock-change days too.
void updateActiveHoursTable(
    QStandardItemModel* model, QTableView* view, const QTime& from, const QTime& to, const QString& region)
{
    if (model->rowCount() == 0)
        return;
    const TimeZone zone(region.toStdString());
    const boost::gregorian::date day = keyDay(region.toStdString());
    if (!zone.getTimeZone() || day.is_special())
        return;
    const Time start(from.hour(), from.minute(), from.second(), zone, day);
    // On a clock-change day the window ends at the last occurrence of a repeated end time; an end
    // of 00:00 after a later start is the midnight that ends the day.
    const Time end(keypropertyvalues::endsAtMidnight(from, to) ? 24 : to.hour(), to.minute(), to.second(),
        zone, day, Time::LastOccurrence);
    const QString duration = QString::fromStdString(end - start);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString rowRegion = model->item(row, RegionColumn)->data(Qt::UserRole).toString();
        const TimeZone rowZone(rowRegion.toStdString());
        model->item(row, ActiveHoursColumn)
            ->setText(QStringLiteral("%1 - %2").arg(QString::fromStdString(start.getLocalTime(rowZone)),
                QString::fromStdString(end.getLocalTime(rowZone))));
        model->item(row, DurationColumn)->setText(duration);
    }
    view->resizeColumnsToContents();
}

} // namespace

SelectActiveHoursWizardPage::SelectActiveHoursWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_unrestrictedHoursRadioButton(new QRadioButton(tr("UnrestrictedHours"), this))
    , m_restrictedHoursRadioButton(new QRadioButton(tr("RestrictedHours"), this))
    , m_firstLine(horizontalLine(this))
    , m_fromLabel(new QLabel(tr("From"), this))
    , m_fromTimeEdit(new QTimeEdit(QTime(8, 0), this))
    , m_toLabel(new QLabel(tr("To"), this))
    , m_toTimeEdit(new QTimeEdit(QTime(17, 0), this))
    , m_regionLabel(new QLabel(tr("Region"), this))
    , m_regionComboBox(new QComboBox(this))
    , m_secondLine(horizontalLine(this))
    , m_filterGroupBox(new QGroupBox(tr("TableFilterGroupBoxTitle"), this))
    , m_continentRadioButton(new QRadioButton(tr("FilterTableByContinent"), m_filterGroupBox))
    , m_continentComboBox(new QComboBox(m_filterGroupBox))
    , m_timezoneRadioButton(new QRadioButton(tr("FilterTableByTimezone"), m_filterGroupBox))
    , m_timezoneComboBox(new QComboBox(m_filterGroupBox))
    , m_model(new QStandardItemModel(0, 5, this))
    , m_proxyModel(new QSortFilterProxyModel(this))
    , m_tableView(new QTableView(this))
{
    setTitle(tr("SelectActiveHoursWizardPageTitle"));
    setSubTitle(tr("SelectActiveHoursWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/clock.png")));

    m_unrestrictedHoursRadioButton->setObjectName(QStringLiteral("unrestrictedHoursRadioButton"));
    m_restrictedHoursRadioButton->setObjectName(QStringLiteral("restrictedHoursRadioButton"));
    m_fromTimeEdit->setObjectName(QStringLiteral("fromTimeEdit"));
    m_toTimeEdit->setObjectName(QStringLiteral("toTimeEdit"));
    m_regionComboBox->setObjectName(QStringLiteral("regionComboBox"));
    m_filterGroupBox->setObjectName(QStringLiteral("filterGroupBox"));
    m_continentRadioButton->setObjectName(QStringLiteral("continentRadioButton"));
    m_continentComboBox->setObjectName(QStringLiteral("continentComboBox"));
    m_timezoneRadioButton->setObjectName(QStringLiteral("timezoneRadioButton"));
    m_timezoneComboBox->setObjectName(QStringLiteral("timezoneComboBox"));
    m_tableView->setObjectName(QStringLiteral("activeHoursTableView"));
    m_tableView->setAccessibleName(tr("RegionTableName"));
    m_fromLabel->setBuddy(m_fromTimeEdit);
    m_toLabel->setBuddy(m_toTimeEdit);
    for (QTimeEdit* edit : {m_fromTimeEdit, m_toTimeEdit}) {
        // An hour is taken once it is typed, not digit by digit: "1", "17" would otherwise move the
        // other end to 01:00 on the way.
        edit->setKeyboardTracking(false);
        // A click selects the hour or minute under it, so that typed digits replace it rather
        // than being refused next to the digits already there. The table shows a time as soon
        // as it reads as one, though the field takes it only once it is typed.
        if (auto* text = edit->findChild<QLineEdit*>()) {
            text->installEventFilter(this);
            connect(text, &QLineEdit::textChanged, this, &SelectActiveHoursWizardPage::followShownHours);
        }
    }
    m_regionLabel->setBuddy(m_regionComboBox);
    m_unrestrictedHoursRadioButton->setChecked(true);

    // The regions, their continents and their standard abbreviations, in the database's order.
    std::vector<std::string> regions = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    std::sort(regions.begin(), regions.end());
    QStringList continents;
    std::vector<std::string> abbreviations;
    m_model->setHorizontalHeaderLabels(
        {tr("RegionColumn"), tr("STZ"), tr("DTZ"), tr("ActiveHours"), tr("Duration")});
    for (const std::string& region : regions) {
        const QString name = QString::fromStdString(region);
        m_regionComboBox->addItem(name);
        const QString continent = name.section(QLatin1Char('/'), 0, 0);
        if (continents.isEmpty() || continents.last() != continent)
            continents << continent;
        const TimeZone zone(region);
        const std::string standard = zone.getTimeZoneStandardAbbrev();
        abbreviations.push_back(standard);

        QStandardItem* regionItem = cell(name);
        regionItem->setData(name, Qt::UserRole);
        QStandardItem* daylightItem
            = cell(QString::fromStdString(zone.getTimeZoneDaylightSavingTimeAbbrev()));
        daylightItem->setToolTip(zone.hasDaylightSavingTime()
                ? QString::fromStdString(zone.getDaylightSavingTimePeriod(keyDay(region)))
                : tr("DSTNotObserved"));
        m_model->appendRow({regionItem, cell(QString::fromStdString(standard)), daylightItem, cell(QString()),
            cell(QString())});
    }
    m_continentComboBox->addItems(continents);
    std::sort(abbreviations.begin(), abbreviations.end());
    abbreviations.erase(std::unique(abbreviations.begin(), abbreviations.end()), abbreviations.end());
    for (const std::string& abbreviation : abbreviations)
        m_timezoneComboBox->addItem(QString::fromStdString(abbreviation));
    // The user's default region, else the machine's own zone, else the first region.
    int defaultIndex = m_regionComboBox->findText(
        QString::fromStdString(TimeZoneDatabase::instance()->getDefaultTimeZoneRegion()));
    if (defaultIndex < 0)
        defaultIndex = m_regionComboBox->findText(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    m_regionComboBox->setCurrentIndex(defaultIndex >= 0 ? defaultIndex : 0);

    m_proxyModel->setSourceModel(m_model);
    m_proxyModel->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_tableView->setModel(m_proxyModel);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorted by region from A to Z until the user clicks a header; a header left to itself would
    // sort from Z to A.
    m_tableView->horizontalHeader()->setSortIndicator(RegionColumn, Qt::AscendingOrder);
    m_tableView->setSortingEnabled(true);
    m_tableView->verticalHeader()->hide();
    // The chosen region's row is brought into view once the table has its size.
    m_tableView->viewport()->installEventFilter(this);
    // Eight whole rows of regions, above a scroll bar for the wide columns, so that the wizard
    // opens tall enough to compare them.
    m_tableView->setMinimumHeight(8 * m_tableView->verticalHeader()->defaultSectionSize()
        + m_tableView->horizontalHeader()->sizeHint().height()
        + m_tableView->horizontalScrollBar()->sizeHint().height() + 2 * m_tableView->frameWidth());

    m_filterGroupBox->setCheckable(true);
    m_filterGroupBox->setChecked(false);
    m_filterGroupBox->setFlat(false);

    registerField(QStringLiteral("restrictedHours"), m_restrictedHoursRadioButton);
    registerField(QStringLiteral("fromTime"), m_fromTimeEdit, "time", SIGNAL(timeChanged(QTime)));
    registerField(QStringLiteral("toTime"), m_toTimeEdit, "time", SIGNAL(timeChanged(QTime)));
    registerField(
        QStringLiteral("region"), m_regionComboBox, "currentText", SIGNAL(currentTextChanged(QString)));

    auto* hoursLayout = new QHBoxLayout;
    hoursLayout->addWidget(m_fromLabel);
    hoursLayout->addWidget(m_fromTimeEdit);
    hoursLayout->addWidget(m_toLabel);
    hoursLayout->addWidget(m_toTimeEdit);
    hoursLayout->addWidget(m_regionLabel);
    hoursLayout->addWidget(m_regionComboBox);
    hoursLayout->addStretch();
    auto* filterLayout = new QHBoxLayout(m_filterGroupBox);
    filterLayout->addWidget(m_continentRadioButton);
    filterLayout->addWidget(m_continentComboBox);
    filterLayout->addWidget(m_timezoneRadioButton);
    filterLayout->addWidget(m_timezoneComboBox);
    filterLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_unrestrictedHoursRadioButton);
    layout->addWidget(m_restrictedHoursRadioButton);
    layout->addWidget(m_firstLine);
    layout->addLayout(hoursLayout);
    layout->addWidget(m_secondLine);
    layout->addWidget(m_filterGroupBox);
    layout->addWidget(m_tableView);

    connect(this, &SelectActiveHoursWizardPage::invalidateTableFilter, m_proxyModel,
        &QSortFilterProxyModel::invalidate);
    connect(m_restrictedHoursRadioButton, &QRadioButton::toggled, this,
        &SelectActiveHoursWizardPage::toggleRestrictedHours);
    connect(m_fromTimeEdit, &QTimeEdit::timeChanged, this, &SelectActiveHoursWizardPage::fromTimeChanged);
    connect(m_toTimeEdit, &QTimeEdit::timeChanged, this, &SelectActiveHoursWizardPage::toTimeChanged);
    connect(m_regionComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &SelectActiveHoursWizardPage::regionChanged);
    connect(m_filterGroupBox, &QGroupBox::toggled, this, &SelectActiveHoursWizardPage::toggleTableFilter);
    connect(m_continentRadioButton, &QRadioButton::toggled, this,
        &SelectActiveHoursWizardPage::toggleFilterTableByContinent);
    connect(m_continentComboBox, qOverload<int>(&QComboBox::activated), this,
        &SelectActiveHoursWizardPage::filterTableByContinentActivated);
    connect(m_timezoneRadioButton, &QRadioButton::toggled, this,
        &SelectActiveHoursWizardPage::toggleFilterTableByTimezone);
    connect(m_timezoneComboBox, qOverload<int>(&QComboBox::activated), this,
        &SelectActiveHoursWizardPage::filterTableByTimezoneActivated);

    updateActiveHoursTable(
        m_model, m_tableView, m_fromTimeEdit->time(), m_toTimeEdit->time(), m_regionComboBox->currentText());
    showRegionRow(m_regionComboBox->currentText());
    toggleRestrictedHours(false);
    // Hidden until restricted hours are chosen, and for good when there are no regions.
    for (QWidget* widget : std::initializer_list<QWidget*> {m_secondLine, m_filterGroupBox, m_tableView})
        widget->setVisible(false);
}

SelectActiveHoursWizardPage::~SelectActiveHoursWizardPage() = default;

void SelectActiveHoursWizardPage::cleanupPage()
{ }

bool SelectActiveHoursWizardPage::validatePage()
{
    m_fromTimeEdit->interpretText();
    m_toTimeEdit->interpretText();
    return true;
}

bool SelectActiveHoursWizardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        scrollToRegionRow();
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (QTimeEdit* edit : {m_fromTimeEdit, m_toTimeEdit}) {
            if (watched->parent() != edit)
                continue;
            // After the line edit has placed its cursor, which names the section clicked.
            QMetaObject::invokeMethod(
                edit,
                [edit] {
                    if (!edit->findChild<QLineEdit*>()->hasSelectedText())
                        edit->setSelectedSection(edit->currentSection());
                },
                Qt::QueuedConnection);
        }
    }
    return QWizardPage::eventFilter(watched, event);
}

void SelectActiveHoursWizardPage::setActiveHours(
    bool restricted, const QTime& from, const QTime& to, const QString& region)
{
    if (!restricted || !from.isValid() || !to.isValid() || region.isEmpty()) {
        m_unrestrictedHoursRadioButton->setChecked(true);
        return;
    }
    int index = m_regionComboBox->findText(region);
    if (index < 0) {
        m_regionComboBox->addItem(region);
        index = m_regionComboBox->count() - 1;
    }
    {
        // Both ends as the key has them, without the start pushing the end or back.
        const QSignalBlocker blockFrom(m_fromTimeEdit);
        const QSignalBlocker blockTo(m_toTimeEdit);
        const QSignalBlocker blockRegion(m_regionComboBox);
        m_fromTimeEdit->setTime(from);
        m_toTimeEdit->setTime(to);
        m_regionComboBox->setCurrentIndex(index);
    }
    updateActiveHoursTable(m_model, m_tableView, from, to, region);
    showRegionRow(region);
    m_restrictedHoursRadioButton->setChecked(true);
}

void SelectActiveHoursWizardPage::toggleRestrictedHours(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*> {
             m_fromLabel, m_fromTimeEdit, m_toLabel, m_toTimeEdit, m_regionLabel, m_regionComboBox})
        widget->setVisible(on);
    if (m_model->rowCount() == 0)
        return;
    for (QWidget* widget :
        std::initializer_list<QWidget*> {m_secondLine, m_filterGroupBox, m_continentRadioButton,
            m_continentComboBox, m_timezoneRadioButton, m_timezoneComboBox, m_tableView})
        widget->setVisible(on);
}

void SelectActiveHoursWizardPage::fromTimeChanged(const QTime& time)
{
    if (m_toTimeEdit->time() < time && !keypropertyvalues::endsAtMidnight(time, m_toTimeEdit->time()))
        m_toTimeEdit->setTime(time);
    updateActiveHoursTable(
        m_model, m_tableView, m_fromTimeEdit->time(), m_toTimeEdit->time(), m_regionComboBox->currentText());
}

void SelectActiveHoursWizardPage::toTimeChanged(const QTime& time)
{
    if (time < m_fromTimeEdit->time() && !keypropertyvalues::endsAtMidnight(m_fromTimeEdit->time(), time))
        m_fromTimeEdit->setTime(time);
    updateActiveHoursTable(
        m_model, m_tableView, m_fromTimeEdit->time(), m_toTimeEdit->time(), m_regionComboBox->currentText());
}

void SelectActiveHoursWizardPage::followShownHours()
{
    // A time that is still being typed ("1" of "17") reads as none, and the table waits for it.
    const auto shown = [](const QTimeEdit* edit) {
        const QLineEdit* text = edit->findChild<QLineEdit*>();
        return text ? edit->locale().toTime(text->text(), edit->displayFormat()) : edit->time();
    };
    QTime from = shown(m_fromTimeEdit);
    QTime to = shown(m_toTimeEdit);
    if (!from.isValid() || !to.isValid())
        return;
    // As the fields will stand once the time is taken: a start past the end moves the end to it,
    // an end before the start the start; the field being typed in is the one that stays.
    if (to < from && !keypropertyvalues::endsAtMidnight(from, to)) {
        if (m_toTimeEdit->hasFocus())
            from = to;
        else
            to = from;
    }
    updateActiveHoursTable(m_model, m_tableView, from, to, m_regionComboBox->currentText());
}

void SelectActiveHoursWizardPage::regionChanged(int index)
{
    updateActiveHoursTable(m_model, m_tableView, m_fromTimeEdit->time(), m_toTimeEdit->time(),
        m_regionComboBox->itemText(index));
    showRegionRow(m_regionComboBox->itemText(index));
}

void SelectActiveHoursWizardPage::showRegionRow(const QString& region)
{
    QItemSelectionModel* selection = m_tableView->selectionModel();
    selection->clear();
    const QList<QStandardItem*> found = m_model->findItems(region, Qt::MatchExactly, RegionColumn);
    if (found.isEmpty())
        return;
    const QModelIndex row = m_proxyModel->mapFromSource(found.first()->index());
    if (!row.isValid())
        return;
    selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToRegionRow();
}

void SelectActiveHoursWizardPage::scrollToRegionRow()
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows(RegionColumn);
    if (!rows.isEmpty())
        m_tableView->scrollTo(rows.first(), QAbstractItemView::PositionAtCenter);
}

void SelectActiveHoursWizardPage::showAllRows()
{
    emit invalidateTableFilter();
    m_proxyModel->setFilterKeyColumn(RegionColumn);
    m_proxyModel->setFilterWildcard(QStringLiteral("*"));
    showRegionRow(m_regionComboBox->currentText());
}

void SelectActiveHoursWizardPage::toggleTableFilter(bool on)
{
    showAllRows();
    if (!on)
        return;
    if (m_continentRadioButton->isChecked())
        filterTableByContinentActivated(m_continentComboBox->currentIndex());
    else if (m_timezoneRadioButton->isChecked())
        filterTableByTimezoneActivated(m_timezoneComboBox->currentIndex());
}

void SelectActiveHoursWizardPage::toggleFilterTableByContinent(bool on)
{
    if (on)
        filterTableByContinentActivated(m_continentComboBox->currentIndex());
    else
        showAllRows();
}

void SelectActiveHoursWizardPage::filterTableByContinentActivated(int index)
{
    m_continentRadioButton->setChecked(true);
    emit invalidateTableFilter();
    m_proxyModel->setFilterKeyColumn(RegionColumn);
    m_proxyModel->setFilterRegularExpression(QRegularExpression(
        QStringLiteral("^%1").arg(QRegularExpression::escape(m_continentComboBox->itemText(index)))));
    m_tableView->resizeColumnsToContents();
    showRegionRow(m_regionComboBox->currentText());
}

void SelectActiveHoursWizardPage::toggleFilterTableByTimezone(bool on)
{
    if (on)
        filterTableByTimezoneActivated(m_timezoneComboBox->currentIndex());
    else
        showAllRows();
}

void SelectActiveHoursWizardPage::filterTableByTimezoneActivated(int index)
{
    m_timezoneRadioButton->setChecked(true);
    emit invalidateTableFilter();
    m_proxyModel->setFilterKeyColumn(StandardAbbrevColumn);
    m_proxyModel->setFilterFixedString(m_timezoneComboBox->itemText(index));
    m_tableView->resizeColumnsToContents();
    showRegionRow(m_regionComboBox->currentText());
}
