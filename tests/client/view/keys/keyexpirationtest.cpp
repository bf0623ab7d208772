// The expiration day of a key, chosen in the create-key wizard or in Set Expiration Date, as the
// loopback server's store keeps it and the keyring shows it: the first instant of that day on the
// key's clock, days whose midnight a clock change skips included. The names start with LocalClock, so that
// the cases run again with the machine east and west of UTC, away from the keys' regions, and in Santiago.

#include "keyringfixture.h"

#include "support/keyclockscope.h"
#include "support/pinnedkeyclock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <boost/date_time/posix_time/conversion.hpp>

#include <ctime>

using namespace keyringtest;

namespace {

// The first instant, in UTC, at which a clock shows the day: the region's, read by Qt from the
// system's zone files, or this machine's for no region. Every clock change falls on a quarter
// hour, so stepping by quarter hours finds it.
QDateTime firstInstantOf(const QDate& day, const QString& region)
{
    const QTimeZone zone(region.toUtf8());
    const auto dateAt = [&](qint64 seconds) {
        return region.isEmpty() ? QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date()
                                : QDateTime::fromSecsSinceEpoch(seconds, zone).date();
    };
    qint64 seconds = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - 15 * 3600;
    while (dateAt(seconds) < day)
        seconds += 15 * 60;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The first day of the year whose midnight the clocks skip (the region's, or this machine's for
// no region); invalid when there is none.
QDate skippedMidnight(const QString& region, int year)
{
    const QTimeZone zone(region.toUtf8());
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
        const QDateTime start = firstInstantOf(day, region);
        if ((region.isEmpty() ? start.toLocalTime() : start.toTimeZone(zone)).time() != QTime(0, 0))
            return day;
    }
    return QDate();
}

std::string dbText(const QDateTime& utc)
{
    return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Chooses the day on the expiration page, which is the wizard's current page, as the owner does:
// Select, then the day in the calendar.
void chooseDay(QWidget* wizard, const QDate& day)
{
    QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
    auto* select = page->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"));
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    auto* calendar = page->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(day);
    ASSERT_EQ(calendar->selectedDate(), day);
}

int expirationColumn(const QTreeWidget* keys)
{
    for (int column = 0; column < keys->columnCount(); ++column) {
        if (keys->headerItem()->text(column) == QStringLiteral("Expiration"))
            return column;
    }
    return -1;
}

qelt::data::DocumentKey storedKey(const talvessa::test::Store& store, int documentId, int userId)
{
    for (const qelt::data::DocumentKey& key : store.documentKeys()) {
        if (key.document_key_document().document_id() == documentId
            && key.document_key_user().user_id() == userId)
            return key;
    }
    return {};
}

} // namespace

// Next year's days whose midnight is skipped in Santiago, Cairo, Havana and Beirut (5 September,
// 30 April, 14 March and 28 March in 2027), and ordinary days in other zones and on this
// machine's clock: Set Expiration Date on a key with that region, and a new key with it, store
// the instant the day begins there. Set Expiration Date sends the day even when the keyring lists
// that instant already, while another session has stored a later one.
TEST_F(KeyringFixture, LocalClockEveryChosenExpirationDayIsTheStartOfThatDayOnTheKeysClock)
{
    const int year = QDate::currentDate().year() + 1;
    const struct
    {
        const char* name;
        const char* region; // "" for a key without hours, on the machine's clock
        QDate day; // invalid for the first day of the year whose midnight is skipped
    } cases[] = {
        {"Santiago, midnight skipped", "America/Santiago", QDate()},
        {"Cairo, midnight skipped", "Africa/Cairo", QDate()},
        {"Havana, midnight skipped", "America/Havana", QDate()},
        {"Beirut, midnight skipped", "Asia/Beirut", QDate()},
        {"New York in summer", "America/New_York", QDate(year, 6, 15)},
        {"Kathmandu", "Asia/Kathmandu", QDate(year, 3, 1)},
        {"Auckland in summer", "Pacific/Auckland", QDate(year, 1, 10)},
        {"the machine's clock", "", QDate(year, 3, 10)},
        // Only where the machine keeps daylight saving (the Santiago run).
        {"the machine's clock, midnight skipped", "", QDate()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString region = QString::fromLatin1(testCase.region);
        const QDate day = testCase.day.isValid() ? testCase.day : skippedMidnight(region, year);
        if (region.isEmpty() && !day.isValid())
            continue;
        ASSERT_TRUE(day.isValid());
        const std::string expected = dbText(firstInstantOf(day, region));
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString() + " begins at " + expected + " UTC");

        // The keyring lists the key as expiring at that instant already; another session has
        // since moved it a week on.
        qelt::data::DocumentKey key = documentKey(5, user(21, "Stone", "Sam"));
        qelt::data::SecurityDescriptor* descriptor = key.mutable_document_key_security_descriptor();
        if (!region.isEmpty()) {
            descriptor->set_active_from("09:00:00");
            descriptor->set_active_to("17:00:00");
            descriptor->set_active_region(testCase.region);
        }
        descriptor->set_expiration_date(expected);
        setDocumentKeys({key});
        openDocumentKeyring(5, "Plans");
        ASSERT_NE(documentKeyring(), nullptr);
        descriptor->set_expiration_date(dbText(firstInstantOf(day.addDays(7), region)));
        setDocumentKeys({key});

        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        {
            ModalDriver driver;
            driver.next()
                .press(QWizard::NextButton)
                .run(
                    [day](QWidget* wizard) {
                        EXPECT_EQ(wizard->findChild<QCalendarWidget*>()->selectedDate(), day);
                        chooseDay(wizard, day);
                    },
                    QStringLiteral("expiration page"))
                .press(QWizard::NextButton)
                .run(
                    [&region](QWidget* wizard) {
                        const QString text = qobject_cast<QWizard*>(wizard)
                                                 ->currentPage()
                                                 ->findChild<QTextEdit*>(QStringLiteral("textEdit"))
                                                 ->toPlainText();
                        EXPECT_EQ(
                            text.contains(QStringLiteral("on the clock of the time zone %1,").arg(region)),
                            !region.isEmpty())
                            << text.toStdString();
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "SetExpirationDate")->trigger();
            ASSERT_TRUE(driver.verify());
        }
        EXPECT_EQ(storedKey(*m_store, 5, 21).document_key_security_descriptor().expiration_date(), expected);
        // The keyring shows the expiry on the key's clock too: the first local time of the day.
        const QDateTime start = firstInstantOf(day, region);
        const QDateTime shown
            = region.isEmpty() ? start.toLocalTime() : start.toTimeZone(QTimeZone(region.toUtf8()));
        keys = tree(documentKeyring());
        EXPECT_EQ(keys->topLevelItem(0)->text(expirationColumn(keys)),
            shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

        {
            ModalDriver driver(10000);
            auto& answer = driver.next();
            for (int page = 0; page < 6; ++page)
                answer.press(QWizard::NextButton);
            if (!region.isEmpty()) {
                answer.run(
                    [&region](QWidget* wizard) {
                        QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
                        page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))
                            ->setChecked(true);
                        page->findChild<QComboBox*>(QStringLiteral("regionComboBox"))->setCurrentText(region);
                    },
                    QStringLiteral("hours in the region"));
            }
            answer.press(QWizard::NextButton)
                .press(QWizard::NextButton)
                .run([day](QWidget* wizard) { chooseDay(wizard, day); }, QStringLiteral("expiration page"))
                .press(QWizard::NextButton)
                .press(QWizard::NextButton);
            chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton)
                .run(
                    [day, &region](QWidget* wizard) {
                        const QString text = qobject_cast<QWizard*>(wizard)
                                                 ->currentPage()
                                                 ->findChild<QTextEdit*>(QStringLiteral("textEdit"))
                                                 ->toPlainText();
                        const QString date
                            = QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
                        EXPECT_TRUE(
                            text.contains(QStringLiteral("expiration date will be %1, in ").arg(date)))
                            << text.toStdString();
                        EXPECT_FALSE(text.contains(QLatin1String("not have an expiration date")))
                            << text.toStdString();
                        EXPECT_EQ(
                            text.contains(
                                QStringLiteral("all read on the clock of the time zone %1:").arg(region)),
                            !region.isEmpty())
                            << text.toStdString();
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "New")->trigger();
            ASSERT_TRUE(driver.verify());
        }
        const qelt::data::SecurityDescriptor created
            = storedKey(*m_store, 5, 31).document_key_security_descriptor();
        EXPECT_EQ(created.active_region(), testCase.region);
        EXPECT_EQ(created.expiration_date(), expected);
        delete documentKeyring();
        m_store->removeDocumentKey(5, 31);
    }
}

namespace {

// The key clock pinned at noon UTC, 14 June 2027: 15 June already at Kiritimati (UTC+14), still
// 14 June at Pago Pago (UTC-11) and Honolulu (UTC-10), and on this machine whatever day its
// clock shows then.
const QDateTime PinnedNow(QDate(2027, 6, 14), QTime(12, 0), Qt::UTC);

// The day a clock shows at an instant: the region's, or this machine's for no region.
QDate dayOn(const QDateTime& utc, const QString& region)
{
    return region.isEmpty() ? utc.toLocalTime().date() : utc.toTimeZone(QTimeZone(region.toUtf8())).date();
}

// Installs the pinned key clock for the scope's life, with this machine's day at that instant.
class PinnedKeyTime
{
public:
    explicit PinnedKeyTime(const QDateTime& utc)
        : m_clock(boost::posix_time::from_time_t(static_cast<std::time_t>(utc.toSecsSinceEpoch())),
            boost::gregorian::date(static_cast<unsigned short>(dayOn(utc, QString()).year()),
                static_cast<unsigned short>(dayOn(utc, QString()).month()),
                static_cast<unsigned short>(dayOn(utc, QString()).day())))
        , m_scope(m_clock)
    { }

private:
    talvessa::test::PinnedKeyClock m_clock;
    talvessa::test::KeyClockScope m_scope;
};

QString longDate(const QDate& day)
{
    return QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
}

// The text of the current page, a confirmation page; empty on another page.
QString pageText(QWidget* wizard)
{
    const auto* text
        = qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    return text ? text->toPlainText() : QString();
}

// Sets the hours page, which is the wizard's current page, to 09:00-17:00 in the region, or to
// unrestricted hours for no region.
void chooseHours(QWidget* wizard, const QString& region)
{
    QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
    page->findChild<QRadioButton*>(region.isEmpty() ? QStringLiteral("unrestrictedHoursRadioButton")
                                                    : QStringLiteral("restrictedHoursRadioButton"))
        ->setChecked(true);
    if (region.isEmpty())
        return;
    page->findChild<QComboBox*>(QStringLiteral("regionComboBox"))->setCurrentText(region);
    page->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->setTime(QTime(9, 0));
    page->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->setTime(QTime(17, 0));
}

// A descriptor with 09:00-17:00 in the region (none for no region) expiring at the instant.
void describe(
    qelt::data::SecurityDescriptor* descriptor, const QString& region, const std::string& expiration)
{
    if (!region.isEmpty()) {
        descriptor->set_active_from("09:00:00");
        descriptor->set_active_to("17:00:00");
        descriptor->set_active_region(region.toStdString());
    }
    descriptor->set_expiration_date(expiration);
}

} // namespace

// One clock per key: the calendar's first day and its default day, and "tomorrow" and "today" in
// the confirmations, are the key's: its region's, or this machine's for a key without one, in
// Set Expiration Date and in the create-key wizard alike.
TEST_F(KeyringFixture, LocalClockEveryExpirationWidgetReadsTheKeysClock)
{
    const PinnedKeyTime pinned(PinnedNow);
    const char* const regions[] = {"Pacific/Kiritimati", "Pacific/Pago_Pago", "America/Santiago", ""};
    for (const char* name : regions) {
        const QString region = QString::fromLatin1(name);
        SCOPED_TRACE(region.isEmpty() ? std::string("this machine's clock") : region.toStdString());
        const QDate today = dayOn(PinnedNow, region);
        const QDate tomorrow = today.addDays(1);
        const auto startsOnTheKeysClock = [today, tomorrow](QWidget* wizard) {
            const QCalendarWidget* calendar = wizard->findChild<QCalendarWidget*>();
            EXPECT_EQ(calendar->minimumDate(), tomorrow);
            EXPECT_EQ(calendar->selectedDate(), today.addYears(1));
        };

        qelt::data::DocumentKey key = documentKey(5, user(21, "Stone", "Sam"));
        describe(key.mutable_document_key_security_descriptor(), region, "9999-12-31 00:00:00");
        setDocumentKeys({key});
        openDocumentKeyring(5, "Plans");
        ASSERT_NE(documentKeyring(), nullptr);
        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        {
            ModalDriver driver;
            driver.next()
                .press(QWizard::NextButton)
                .run(startsOnTheKeysClock, QStringLiteral("expiration page"))
                .run([tomorrow](QWidget* wizard) { chooseDay(wizard, tomorrow); }, QStringLiteral("tomorrow"))
                .press(QWizard::NextButton)
                .run(
                    [tomorrow](QWidget* wizard) {
                        const QString text = pageText(wizard);
                        EXPECT_TRUE(text.contains(
                            QStringLiteral("The expiration date of the key will be %1, tommorrow.")
                                .arg(longDate(tomorrow))))
                            << text.toStdString();
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "SetExpirationDate")->trigger();
            ASSERT_TRUE(driver.verify());
        }
        EXPECT_EQ(storedKey(*m_store, 5, 21).document_key_security_descriptor().expiration_date(),
            dbText(firstInstantOf(tomorrow, region)));

        {
            ModalDriver driver(10000);
            auto& answer = driver.next();
            for (int page = 0; page < 6; ++page)
                answer.press(QWizard::NextButton);
            answer.run([&region](QWidget* wizard) { chooseHours(wizard, region); }, QStringLiteral("hours"))
                .press(QWizard::NextButton)
                .press(QWizard::NextButton)
                .run(startsOnTheKeysClock, QStringLiteral("expiration page"))
                .run([tomorrow](QWidget* wizard) { chooseDay(wizard, tomorrow); }, QStringLiteral("tomorrow"))
                .press(QWizard::NextButton)
                .press(QWizard::NextButton);
            chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton)
                .run(
                    [tomorrow](QWidget* wizard) {
                        const QString text = pageText(wizard);
                        EXPECT_TRUE(text.contains(
                            QStringLiteral("The document key's expiration date will be %1, tommorrow.")
                                .arg(longDate(tomorrow))))
                            << text.toStdString();
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::CancelButton);
            action(documentKeyring(), "New")->trigger();
            ASSERT_TRUE(driver.verify());
        }
        delete documentKeyring();
    }
}
