// The expiration day of a key, chosen in the create-key wizard or in Set Expiration Date, as the
// loopback server's store keeps it and the keyring shows it: the first instant of that day on the
// key's clock, days whose midnight a clock change skips included. The names start with LocalClock, so that
// the cases run again with the machine east and west of UTC, away from the keys' regions, and in Santiago.

#include "keyringfixture.h"

#include "support/keyclockscope.h"
#include "support/pinnedkeyclock.h"
#include "support/settle.h"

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
    const int year = keystest::keyToday().year() + 1;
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
            talvessa::test::settle();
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
            talvessa::test::settle();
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

// A step that expects the current page, a confirmation page, to say the text.
ModalAnswer& expectSaid(ModalAnswer& answer, const QString& text)
{
    return answer.run(
        [text](QWidget* wizard) {
            const QString said = pageText(wizard);
            EXPECT_TRUE(said.contains(text)) << said.toStdString();
        },
        QStringLiteral("confirmation page"));
}

// On a create-key wizard's hours page: hours in one region, the day picked on the expiration page,
// back to the hours page for the other region, and on to the expiration page again, where the day
// is still picked.
ModalAnswer& pickDayThenChangeRegion(
    ModalAnswer& answer, const QString& from, const QDate& day, const QString& to)
{
    return answer.run([from](QWidget* wizard) { chooseHours(wizard, from); }, QStringLiteral("first hours"))
        .press(QWizard::NextButton)
        .press(QWizard::NextButton)
        .run([day](QWidget* wizard) { chooseDay(wizard, day); }, QStringLiteral("expiration page"))
        .press(QWizard::BackButton)
        .press(QWizard::BackButton)
        .run([to](QWidget* wizard) { chooseHours(wizard, to); }, QStringLiteral("other hours"))
        .press(QWizard::NextButton)
        .press(QWizard::NextButton)
        .run(
            [day](QWidget* wizard) {
                EXPECT_EQ(wizard->findChild<QCalendarWidget*>()->selectedDate(), day);
                EXPECT_TRUE(
                    wizard->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"))->isChecked());
            },
            QStringLiteral("the day is still picked"));
}

// From a create-key wizard's expiration page to its confirmation page, the holder chosen on the way.
ModalAnswer& onToConfirmation(ModalAnswer& answer, int holder)
{
    answer.press(QWizard::NextButton).press(QWizard::NextButton);
    chooseUsers(answer, {user(holder, "Alpha", "Al")}, QStringLiteral("choose the holder"));
    return answer.press(QWizard::NextButton);
}

// Pages from a create-key wizard's introduction to its hours page.
int pagesToHours(bool document)
{
    return document ? 6 : 5;
}

// The ways an owner changes the region of a key: Set Active Hours in the document or the folder
// keyring, or the create-key wizard of either, gone back from the expiration page to the hours.
enum class RegionPath { DocumentKeyring, FolderKeyring, DocumentWizard, FolderWizard };

struct PathCase
{
    const char* name;
    RegionPath path;
};

const PathCase RegionPaths[] = {
    {"Set Active Hours in the document keyring", RegionPath::DocumentKeyring},
    {"Set Active Hours in the folder keyring", RegionPath::FolderKeyring},
    {"the create-document-key wizard gone back", RegionPath::DocumentWizard},
    {"the create-folder-key wizard gone back", RegionPath::FolderWizard},
};

bool isDocumentPath(RegionPath path)
{
    return path == RegionPath::DocumentKeyring || path == RegionPath::DocumentWizard;
}

bool isKeyringPath(RegionPath path)
{
    return path == RegionPath::DocumentKeyring || path == RegionPath::FolderKeyring;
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

// The keyring fixture with one key of Sam Stone's to a document and one to a folder of the owner's.
class KeyClockFixture : public KeyringFixture
{
protected:
    static constexpr int Holder = 21;

    // The keys as the store holds them: 09:00-17:00 in the region (none for no region), expiring
    // at the instant.
    void storeKeys(const QString& region, const std::string& expiration)
    {
        qelt::data::DocumentKey documentKey = keystest::documentKey(5, user(Holder, "Stone", "Sam"));
        describe(documentKey.mutable_document_key_security_descriptor(), region, expiration);
        qelt::data::FolderKey folderKey = keystest::folderKey(m_folder, user(Holder, "Stone", "Sam"));
        describe(folderKey.mutable_folder_key_security_descriptor(), region, expiration);
        setDocumentKeys({documentKey});
        setFolderKeys({folderKey});
    }

    // The keyring of the document or of the folder, opened by the first call.
    QWidget* keyring(bool document, bool open = false)
    {
        if (open && document)
            openDocumentKeyring(5, "Plans");
        else if (open)
            openFolderKeyring(m_folder, "Projects");
        return document ? static_cast<QWidget*>(documentKeyring()) : folderKeyring();
    }

    qelt::data::SecurityDescriptor storedDescriptor(bool document, int holder) const
    {
        if (document) {
            for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
                if (key.document_key_document().document_id() == 5
                    && key.document_key_user().user_id() == holder)
                    return key.document_key_security_descriptor();
            }
        } else {
            for (const qelt::data::FolderKey& key : m_store->folderKeys()) {
                if (key.folder_key_folder().folder_id() == m_folder
                    && key.folder_key_user().user_id() == holder)
                    return key.folder_key_security_descriptor();
            }
        }
        return {};
    }

    void removeKey(bool document, int holder)
    {
        if (document)
            m_store->removeDocumentKey(5, holder);
        else
            m_store->removeFolderKey(m_folder, holder);
    }

    // The owner's folder, so that keys to it can be created.
    const int m_folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
};

} // namespace

// A chosen day stays chosen: whichever way its region changes, a key expires when the day the
// owner chose begins on its new clock, stored so and shown so. Between far east and far west (a
// day apart), into and out of a clock whose midnight is skipped on that day (Santiago on 5
// September 2027), and to and from a key without a region, read on this machine's clock.
TEST_F(KeyClockFixture, LocalClockAChosenDayStaysChosenWhenTheRegionChanges)
{
    const PinnedKeyTime pinned(PinnedNow);
    const QDate day(2027, 9, 5);
    const struct
    {
        const char* name;
        const char* from; // "" for no region
        const char* to;
    } changes[] = {
        {"far east to far west", "Pacific/Kiritimati", "Pacific/Honolulu"},
        {"far west to far east", "Pacific/Pago_Pago", "Pacific/Kiritimati"},
        {"no region to far east", "", "Pacific/Kiritimati"},
        {"far east to no region", "Pacific/Kiritimati", ""},
        {"far west to the day whose midnight is skipped", "Pacific/Honolulu", "America/Santiago"},
        {"the day whose midnight is skipped to far east", "America/Santiago", "Pacific/Kiritimati"},
        {"no region to far west", "", "Pacific/Pago_Pago"},
    };
    constexpr int newHolder = 31;
    for (const PathCase& path : RegionPaths) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(path.name) + ", " + change.name);
            const QString from = QString::fromLatin1(change.from);
            const QString to = QString::fromLatin1(change.to);
            const bool document = isDocumentPath(path.path);
            const bool setActiveHours = isKeyringPath(path.path);
            const std::string before = dbText(firstInstantOf(day, from));
            const std::string after = dbText(firstInstantOf(day, to));
            // Equal only where this machine keeps the region's clock (a far-east or far-west run).
            const bool moves = before != after;
            storeKeys(from, before);
            ASSERT_NE(keyring(document, true), nullptr);
            QTreeWidget* keys = tree(keyring(document));
            m_server.clearRequests();

            ModalDriver driver(10000);
            auto& answer = driver.next();
            if (setActiveHours) {
                keys->setCurrentItem(keys->topLevelItem(0));
                answer.press(QWizard::NextButton)
                    .run([&to](QWidget* wizard) { chooseHours(wizard, to); }, QStringLiteral("hours page"))
                    .press(QWizard::NextButton);
                // The owner is told that the day stays, on the new clock.
                expectSaid(answer,
                    QStringLiteral("The key still expires on %1, when that day begins %2")
                        .arg(longDate(day),
                            to.isEmpty() ? QStringLiteral("on the clock of this computer.")
                                         : QStringLiteral("on the clock of the time zone %1.").arg(to)))
                    .press(QWizard::FinishButton);
                action(keyring(document), "SetActiveHours")->trigger();
                talvessa::test::settle();
            } else {
                for (int page = 0; page < pagesToHours(document); ++page)
                    answer.press(QWizard::NextButton);
                pickDayThenChangeRegion(answer, from, day, to);
                expectSaid(onToConfirmation(answer, newHolder),
                    QStringLiteral("expiration date will be %1, in ").arg(longDate(day)))
                    .press(QWizard::FinishButton);
                action(keyring(document), "New")->trigger();
                talvessa::test::settle();
            }
            ASSERT_TRUE(driver.verify());
            if (setActiveHours) {
                // The update carries the expiration only when it moves.
                const auto updates
                    = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
                const auto folderUpdates
                    = received<qelt::data::UpdateFolderKeyRequest>(common::opcode::UpdateFolderKey);
                ASSERT_EQ(updates.size() + folderUpdates.size(), 1u);
                const bool carried = document
                    ? updates[0].document_key().document_key_security_descriptor().has_expiration_date()
                    : folderUpdates[0].folder_key().folder_key_security_descriptor().has_expiration_date();
                EXPECT_EQ(carried, moves);
            }

            const qelt::data::SecurityDescriptor stored
                = storedDescriptor(document, setActiveHours ? Holder : newHolder);
            EXPECT_EQ(stored.active_region(), change.to);
            EXPECT_EQ(stored.expiration_date(), after);
            // The keyring shows the day's first local time on the new clock.
            ASSERT_NE(keyring(document), nullptr);
            keys = tree(keyring(document));
            const QDateTime start = firstInstantOf(day, to);
            const QString shown
                = (to.isEmpty() ? start.toLocalTime() : start.toTimeZone(QTimeZone(to.toUtf8())))
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            bool found = false;
            for (int row = 0; row < keys->topLevelItemCount(); ++row)
                found = found || keys->topLevelItem(row)->text(expirationColumn(keys)) == shown;
            EXPECT_TRUE(found) << "no row shows " << shown.toStdString();
            delete keyring(document);
            removeKey(document, newHolder);
        }
    }
}

// One clock per key: the calendar's first day and its default day, and "tomorrow" in the
// confirmations, are the key's: its region's, or this machine's for a key without one, in Set
// Expiration Date and in the create-key wizard alike.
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
        const auto pickTomorrow = [tomorrow](QWidget* wizard) { chooseDay(wizard, tomorrow); };

        qelt::data::DocumentKey key = documentKey(5, user(21, "Stone", "Sam"));
        describe(key.mutable_document_key_security_descriptor(), region, "9999-12-31 00:00:00");
        setDocumentKeys({key});
        openDocumentKeyring(5, "Plans");
        ASSERT_NE(documentKeyring(), nullptr);
        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        {
            ModalDriver driver;
            auto& answer = driver.next()
                               .press(QWizard::NextButton)
                               .run(startsOnTheKeysClock, QStringLiteral("expiration page"))
                               .run(pickTomorrow, QStringLiteral("tomorrow"))
                               .press(QWizard::NextButton);
            expectSaid(answer,
                QStringLiteral("The expiration date of the key will be %1, tommorrow.")
                    .arg(longDate(tomorrow)))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "SetExpirationDate")->trigger();
            talvessa::test::settle();
            ASSERT_TRUE(driver.verify());
        }
        EXPECT_EQ(storedKey(*m_store, 5, 21).document_key_security_descriptor().expiration_date(),
            dbText(firstInstantOf(tomorrow, region)));

        {
            ModalDriver driver(10000);
            auto& answer = driver.next();
            for (int page = 0; page < pagesToHours(true); ++page)
                answer.press(QWizard::NextButton);
            answer.run([&region](QWidget* wizard) { chooseHours(wizard, region); }, QStringLiteral("hours"))
                .press(QWizard::NextButton)
                .press(QWizard::NextButton)
                .run(startsOnTheKeysClock, QStringLiteral("expiration page"))
                .run(pickTomorrow, QStringLiteral("tomorrow"));
            expectSaid(onToConfirmation(answer, 31),
                QStringLiteral("The document key's expiration date will be %1, tommorrow.")
                    .arg(longDate(tomorrow)))
                .press(QWizard::CancelButton);
            action(documentKeyring(), "New")->trigger();
            talvessa::test::settle();
            ASSERT_TRUE(driver.verify());
        }
        delete documentKeyring();
    }
}

// A day chosen on one clock and kept when the key moves to a clock a day ahead is told against
// the new clock: tomorrow at Pago Pago is today at Kiritimati at noon UTC, and already past at
// 10:30 UTC, when Kiritimati is two dates ahead (25 hours apart).
TEST_F(KeyringFixture, AKeptDayIsToldOnTheNewClock)
{
    const struct
    {
        const char* name;
        QDateTime now;
        const char* told;
    } cases[] = {
        {"today", PinnedNow, "The document key's expiration date will be %1, today."},
        {"past", QDateTime(QDate(2027, 6, 14), QTime(10, 30), Qt::UTC),
            "The document key's expiration date will be %1, which has already passed."},
    };
    openDocumentKeyring(5, "Plans");
    ASSERT_NE(documentKeyring(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PinnedKeyTime pinned(c.now);
        const QDate chosen = dayOn(c.now, QStringLiteral("Pacific/Pago_Pago")).addDays(1);
        ModalDriver driver(10000);
        auto& answer = driver.next();
        for (int page = 0; page < pagesToHours(true); ++page)
            answer.press(QWizard::NextButton);
        pickDayThenChangeRegion(
            answer, QStringLiteral("Pacific/Pago_Pago"), chosen, QStringLiteral("Pacific/Kiritimati"));
        expectSaid(onToConfirmation(answer, 31), QString::fromLatin1(c.told).arg(longDate(chosen)))
            .press(QWizard::CancelButton);
        action(documentKeyring(), "New")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
    }
}

// A region change is written over what the store holds: the day kept is the one the store holds
// now, read on the clock of the region it holds, though another session changed either since
// the keyring listed the key.
TEST_F(KeyClockFixture, LocalClockARegionChangeKeepsTheDayTheStoreHoldsNow)
{
    const PinnedKeyTime pinned(PinnedNow);
    const QDate day(2027, 9, 5);
    const QString listedRegion = QStringLiteral("Pacific/Kiritimati");
    const struct
    {
        const char* name;
        const char* storedRegion;
        QDate storedDay;
    } cases[] = {
        {"another session moved the day a week on", "Pacific/Kiritimati", day.addDays(7)},
        {"another session moved the key to Honolulu", "Pacific/Honolulu", day},
    };
    const QString to = QStringLiteral("Pacific/Pago_Pago");
    for (const bool document : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(document ? "document keyring, " : "folder keyring, ") + c.name);
            const QString storedRegion = QString::fromLatin1(c.storedRegion);
            storeKeys(listedRegion, dbText(firstInstantOf(day, listedRegion)));
            ASSERT_NE(keyring(document, true), nullptr);
            // The other session's change, after the listing.
            storeKeys(storedRegion, dbText(firstInstantOf(c.storedDay, storedRegion)));

            QTreeWidget* keys = tree(keyring(document));
            keys->setCurrentItem(keys->topLevelItem(0));
            ModalDriver driver;
            driver.next()
                .press(QWizard::NextButton)
                .run([&to](QWidget* wizard) { chooseHours(wizard, to); }, QStringLiteral("hours page"))
                .press(QWizard::NextButton)
                .press(QWizard::FinishButton);
            action(keyring(document), "SetActiveHours")->trigger();
            talvessa::test::settle();
            ASSERT_TRUE(driver.verify());
            const qelt::data::SecurityDescriptor now = storedDescriptor(document, Holder);
            EXPECT_EQ(now.active_region(), to.toStdString());
            EXPECT_EQ(now.expiration_date(), dbText(firstInstantOf(c.storedDay, to)));
            delete keyring(document);
        }
    }
}
