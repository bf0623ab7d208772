#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWizardPage>

class QCalendarWidget;
class QRadioButton;

// The key wizards' page of a key's expiration date (field "expirationDateCalendar", a QDate):
// presets from one week to ten years after today, or a day picked in the calendar from
// tomorrow on. Today is the key's: on the clock of its region, or of this machine for a key
// without one, at the time of the key clock.
class SelectExpirationDateWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectExpirationDateWizardPage)

public:
    explicit SelectExpirationDateWizardPage(QWidget* parent);
    ~SelectExpirationDateWizardPage() override;

    void cleanupPage() override;

    // Opens the page on a day the key already has: the Select choice with that day picked, when
    // the calendar offers it (from tomorrow on); otherwise the page keeps its preset.
    void setExpirationDate(const QDate& day);

    // Reads the days on the clock of the key's region ("" for this machine's): the calendar
    // starts on that clock's tomorrow and a preset counts from its today. A day already picked
    // stays picked, also one that is no longer after today on the new clock.
    void setRegion(const QString& region);
    const QString& region() const { return m_region; }

public slots:
    void toggleOneWeekExpirationDate(bool on);
    void toggleTwoWeeksExpirationDate(bool on);
    void toggleOneMonthExpirationDate(bool on);
    void toggleThreeMonthsExpirationDate(bool on);
    void toggleSixMonthsExpirationDate(bool on);
    void toggleNineMonthsExpirationDate(bool on);
    void toggleOneYearExpirationDate(bool on);
    void toggleTwoYearsExpirationDate(bool on);
    void toggleThreeYearsExpirationDate(bool on);
    void toggleFourYearsExpirationDate(bool on);
    void toggleFiveYearsExpirationDate(bool on);
    void toggleTenYearsExpirationDate(bool on);
    void toggleSelectExpirationDate(bool on);

private:
    void selectPreset(bool on, const QDate& date);
    // The day of the preset button at the index, counted from today.
    QDate presetDay(int preset) const;

    QCalendarWidget* m_calendar;
    QList<QRadioButton*> m_presetButtons;
    QRadioButton* m_selectButton = nullptr;
    QString m_region;
    QDate m_today;
};
