#pragma once

#include <QWizardPage>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTime;
class QTimeEdit;

// The key wizards' page on which the owner limits a key to hours of the day in a time-zone
// region (fields "restrictedHours", "fromTime", "toTime", "region"). A table shows the chosen
// hours in the local time of every region of the time-zone database, sorted by region with the
// chosen one selected and in view, optionally narrowed to one continent or one standard
// abbreviation. The start is never later than the end, save for an end of 00:00, which after a
// later start is the midnight that ends the day.
class SelectActiveHoursWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectActiveHoursWizardPage)

public:
    explicit SelectActiveHoursWizardPage(QWidget* parent);
    ~SelectActiveHoursWizardPage() override;

    void cleanupPage() override;
    // Takes what is typed in the hour fields, also when Next or Finish comes from the keyboard
    // while a field still has the focus.
    bool validatePage() override;

    // Starts the page from a key's hours: restricted from `from` to `to` in the region when
    // `restricted`, else unrestricted with the page's defaults. A region the time-zone database
    // does not list is offered as it stands, so that a key is not moved to another zone unasked.
    void setActiveHours(bool restricted, const QTime& from, const QTime& to, const QString& region);

signals:
    void invalidateTableFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void toggleRestrictedHours(bool on);
    void fromTimeChanged(const QTime& time);
    void toTimeChanged(const QTime& time);
    void regionChanged(int index);
    void toggleTableFilter(bool on);
    void toggleFilterTableByContinent(bool on);
    void filterTableByContinentActivated(int index);
    void toggleFilterTableByTimezone(bool on);
    void filterTableByTimezoneActivated(int index);

private:
    // The table follows the hours as they stand in the fields, typed but not yet taken included.
    void followShownHours();
    void showAllRows();
    // Selects the region's row of the table, where the filter shows it, and brings it into view.
    void showRegionRow(const QString& region);
    void scrollToRegionRow();

    QRadioButton* m_unrestrictedHoursRadioButton;
    QRadioButton* m_restrictedHoursRadioButton;
    QLabel* m_firstLine;
    QLabel* m_fromLabel;
    QTimeEdit* m_fromTimeEdit;
    QLabel* m_toLabel;
    QTimeEdit* m_toTimeEdit;
    QLabel* m_regionLabel;
    QComboBox* m_regionComboBox;
    QLabel* m_secondLine;
    QGroupBox* m_filterGroupBox;
    QRadioButton* m_continentRadioButton;
    QComboBox* m_continentComboBox;
    QRadioButton* m_timezoneRadioButton;
    QComboBox* m_timezoneComboBox;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxyModel;
    QTableView* m_tableView;
};
