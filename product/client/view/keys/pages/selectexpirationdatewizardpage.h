#pragma once

#include <QWizardPage>

class QCalendarWidget;
class QDate;
class QRadioButton;

// The key wizards' page of a key's expiration date (field "expirationDateCalendar", a QDate):
// presets from one week to ten years after today, or a day picked in the calendar from
// tomorrow on.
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

    QCalendarWidget* m_calendar;
};
