#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/folderkeyvalidator.h"
#include "core/proxy/keyclock.h"

#include "shippedtimezones.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using qelt::data::SecurityDescriptor;

// "Now" pinned to one UTC instant and one local date of the machine.
class PinnedClock : public KeyClock
{
public:
    PinnedClock(const ptime& universal, const date& local)
        : m_universal(universal)
        , m_local(local)
    {
    }

    date localDay() const override { return m_local; }
    ptime universalTime() const override { return m_universal; }

private:
    ptime m_universal;
    date m_local;
};

// Switched on every month and weekday, with the view permission, no hours and no expiry.
SecurityDescriptor UsableDescriptor()
{
    SecurityDescriptor descriptor;
    descriptor.set_active(0xFFFFF);
    descriptor.set_active_region("");
    descriptor.set_active_from("00:00:00");
    descriptor.set_active_to("00:00:00");
    descriptor.set_permissions(1);
    descriptor.set_expiration_date("9999-12-31 00:00:00");
    return descriptor;
}

struct Verdict
{
    int documentFlags;
    int folderFlags;
    bool documentMalformed;
    bool folderMalformed;
};

// Runs both validators over keys that carry the same descriptor.
Verdict Validate(const SecurityDescriptor& descriptor, const KeyClock& clock)
{
    qelt::data::DocumentKey documentKey;
    documentKey.mutable_document_key_security_descriptor()->CopyFrom(descriptor);
    qelt::data::FolderKey folderKey;
    folderKey.mutable_folder_key_security_descriptor()->CopyFrom(descriptor);

    const auto& database = talvessa::test::ShippedTimeZones();
    const DocumentKeyValidator documentValidator(documentKey, database, clock);
    const FolderKeyValidator folderValidator(folderKey, database, clock);
    return {documentValidator.flags(), folderValidator.flags(), documentValidator.malformed(),
            folderValidator.malformed()};
}

struct ValidatorCase
{
    const char* name;
    std::function<void(SecurityDescriptor&)> change;
    const char* universalTime;  // "YYYY-MM-DD hh:mm:ss" UTC
    const char* localDay;       // the machine's local date; the UTC date when null
    int flags;
    bool malformed;
};

class KeyValidatorConditions : public ::testing::TestWithParam<ValidatorCase>
{
};

TEST_P(KeyValidatorConditions, SetsOneBitPerFailingCondition)
{
    const ValidatorCase& c = GetParam();
    SecurityDescriptor descriptor = UsableDescriptor();
    c.change(descriptor);
    const ptime universal = time_from_string(c.universalTime);
    const PinnedClock clock(universal, c.localDay ? boost::gregorian::from_simple_string(c.localDay)
                                                  : universal.date());

    const Verdict verdict = Validate(descriptor, clock);

    EXPECT_EQ(verdict.documentFlags, c.flags);
    EXPECT_EQ(verdict.folderFlags, c.flags);
    EXPECT_EQ(verdict.documentMalformed, c.malformed);
    EXPECT_EQ(verdict.folderMalformed, c.malformed);
    EXPECT_EQ(verdict.documentFlags & 0x10, 0);
}

std::function<void(SecurityDescriptor&)> Hours(const char* region, const char* from, const char* to)
{
    return [=](SecurityDescriptor& d) {
        d.set_active_region(region);
        d.set_active_from(from);
        d.set_active_to(to);
    };
}

std::function<void(SecurityDescriptor&)> Expiring(const char* expiration)
{
    return [=](SecurityDescriptor& d) { d.set_expiration_date(expiration); };
}

void Unchanged(SecurityDescriptor&) {}

INSTANTIATE_TEST_SUITE_P(
    General, KeyValidatorConditions,
    ::testing::Values(
        ValidatorCase{"Usable", Unchanged, "2024-07-15 12:00:00", nullptr, 0, false},
        ValidatorCase{"SwitchedOffInAClearedMonth",
                      [](SecurityDescriptor& d) { d.set_active(0xFFFFF & ~1 & ~(1 << 7)); },
                      "2024-07-15 12:00:00", nullptr, 0x03, false},
        ValidatorCase{"OnWithoutMonthOrWeekday", [](SecurityDescriptor& d) { d.set_active(1); },
                      "2024-07-15 12:00:00", nullptr, 0x06, false},
        // 23:30 UTC on 31 July is already Thursday 1 August on the machine's clock.
        ValidatorCase{"MonthAndWeekdayFollowTheLocalDate",
                      [](SecurityDescriptor& d) { d.set_active(1 | (1 << 7) | (1 << (13 + 3))); },
                      "2024-07-31 23:30:00", "2024-08-01", 0x06, false},
        ValidatorCase{"ViewPermissionMissing", [](SecurityDescriptor& d) { d.set_permissions(0x40); },
                      "2024-07-15 12:00:00", nullptr, 0x40, false},
        ValidatorCase{"EveryCondition",
                      [](SecurityDescriptor& d) {
                          d.set_active(0);
                          d.set_permissions(0);
                          d.set_active_region("Europe/London");
                          d.set_active_from("22:00:00");
                          d.set_active_to("06:00:00");
                          d.set_expiration_date("2024-07-15 00:00:00");
                      },
                      "2024-07-15 12:00:00", nullptr, 0x6F, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Hours, KeyValidatorConditions,
    ::testing::Values(
        // A region the database does not hold: the hours are read in UTC.
        ValidatorCase{"UnknownRegionBeforeStart", Hours("Nowhere/City", "09:00:00", "17:00:00"),
                      "2024-07-15 08:59:59", nullptr, 0x08, false},
        ValidatorCase{"UnknownRegionAtStart", Hours("Nowhere/City", "09:00:00", "17:00:00"),
                      "2024-07-15 09:00:00", nullptr, 0, false},
        ValidatorCase{"UnknownRegionAtEnd", Hours("Nowhere/City", "09:00:00", "17:00:00"),
                      "2024-07-15 17:00:00", nullptr, 0, false},
        ValidatorCase{"UnknownRegionAfterEnd", Hours("Nowhere/City", "09:00:00", "17:00:00"),
                      "2024-07-15 17:00:01", nullptr, 0x08, false},
        ValidatorCase{"NoRegionMeansNoHours", Hours("", "09:00:00", "17:00:00"), "2024-07-15 03:00:00",
                      nullptr, 0, false},
        ValidatorCase{"EqualTimesMeanNoHours", Hours("Europe/London", "09:00:00", "09:00:00"),
                      "2024-07-15 03:00:00", nullptr, 0, false},
        // New York in summer is UTC-4: 09:00 EDT is 13:00 UTC, 17:00 EDT is 21:00 UTC.
        ValidatorCase{"NewYorkSummerBeforeStart", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-07-15 12:59:59", nullptr, 0x08, false},
        ValidatorCase{"NewYorkSummerAtStart", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-07-15 13:00:00", nullptr, 0, false},
        ValidatorCase{"NewYorkSummerAtEnd", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-07-15 21:00:00", nullptr, 0, false},
        ValidatorCase{"NewYorkSummerAfterEnd", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-07-15 21:00:01", nullptr, 0x08, false},
        // In winter it is UTC-5.
        ValidatorCase{"NewYorkWinterBeforeStart", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-01-15 13:59:59", nullptr, 0x08, false},
        ValidatorCase{"NewYorkWinterAtStart", Hours("America/New_York", "09:00:00", "17:00:00"),
                      "2024-01-15 14:00:00", nullptr, 0, false},
        // London in summer is UTC+1.
        ValidatorCase{"LondonSummerAtStart", Hours("Europe/London", "09:00:00", "17:00:00"),
                      "2024-07-15 08:00:00", nullptr, 0, false},
        ValidatorCase{"LondonSummerAfterEnd", Hours("Europe/London", "09:00:00", "17:00:00"),
                      "2024-07-15 16:00:01", nullptr, 0x08, false},
        // The window stands on the UTC date: 23:30 UTC on 14 July is 09:30 on 15 July in Sydney,
        // after the window of 14 July; half an hour later the UTC date has moved on.
        ValidatorCase{"SydneyEarlyHoursBeforeTheUtcDateMoves",
                      Hours("Australia/Sydney", "09:00:00", "17:00:00"), "2024-07-14 23:30:00",
                      "2024-07-15", 0x08, false},
        ValidatorCase{"SydneyAfterTheUtcDateMoved", Hours("Australia/Sydney", "09:00:00", "17:00:00"),
                      "2024-07-15 00:30:00", nullptr, 0, false},
        // 16:30 PST on 15 January is 00:30 UTC on 16 January: the window of 16 January lies ahead.
        ValidatorCase{"LosAngelesAfternoonAfterTheUtcDateMoved",
                      Hours("America/Los_Angeles", "09:00:00", "17:00:00"), "2024-01-16 00:30:00",
                      "2024-01-15", 0x08, false},
        ValidatorCase{"LosAngelesAfternoonOnTheSameUtcDate",
                      Hours("America/Los_Angeles", "09:00:00", "17:00:00"), "2024-01-15 23:30:00",
                      nullptr, 0, false},
        ValidatorCase{"OvernightWindowContainsNoTime", Hours("Europe/London", "22:00:00", "06:00:00"),
                      "2024-01-15 23:00:00", nullptr, 0x08, false},
        // On 10 March 2024 New York skips from 02:00 to 03:00: a start at 02:30 never comes, an
        // end at 02:30 is never passed.
        ValidatorCase{"NewYorkGapStart", Hours("America/New_York", "02:30:00", "05:00:00"),
                      "2024-03-10 08:00:00", nullptr, 0x08, false},
        ValidatorCase{"NewYorkGapEnd", Hours("America/New_York", "01:00:00", "02:30:00"),
                      "2024-03-10 07:30:00", nullptr, 0, false},
        // On 31 March 2024 London skips from 01:00 to 02:00.
        ValidatorCase{"LondonGapStart", Hours("Europe/London", "01:30:00", "03:00:00"),
                      "2024-03-31 01:15:00", nullptr, 0x08, false},
        ValidatorCase{"LondonDayAfterTheGap", Hours("Europe/London", "01:30:00", "03:00:00"),
                      "2024-04-01 00:45:00", nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Expiry, KeyValidatorConditions,
    ::testing::Values(
        ValidatorCase{"OnTheExpirationDay", Expiring("2024-07-15 00:00:00"), "2024-07-15 00:00:00",
                      nullptr, 0x20, false},
        ValidatorCase{"TheSecondBefore", Expiring("2024-07-15 00:00:00"), "2024-07-14 23:59:59",
                      nullptr, 0, false},
        ValidatorCase{"TimeOfDayIsIgnored", Expiring("2030-06-15 23:59:59"), "2030-06-15 00:00:01",
                      nullptr, 0x20, false},
        ValidatorCase{"DayBeforeWithTimeOfDay", Expiring("2030-06-15 23:59:59"), "2030-06-14 23:59:59",
                      nullptr, 0, false},
        ValidatorCase{"AfterTheDay", Expiring("2024-07-15 00:00:00"), "2025-01-01 00:00:00", nullptr,
                      0x20, false},
        // The machine is already on 16 July; the UTC date decides.
        ValidatorCase{"UtcDateDecides", Expiring("2024-07-16 00:00:00"), "2024-07-15 20:00:00",
                      "2024-07-16", 0, false},
        ValidatorCase{"MaximumMarkerNeverComes", Expiring("9999-12-31 00:00:00"), "2099-12-31 23:59:59",
                      nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

// Unreadable terms fail closed: the key counts as expired or outside its hours.
INSTANTIATE_TEST_SUITE_P(
    Malformed, KeyValidatorConditions,
    ::testing::Values(
        ValidatorCase{"EmptyExpiry", Expiring(""), "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase{"UnsetExpiry", [](SecurityDescriptor& d) { d.clear_expiration_date_enum(); },
                      "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase{"ExpiryNotADate", Expiring("soon"), "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase{"ExpiryDayOutOfRange", Expiring("2024-02-30 00:00:00"), "2024-01-15 12:00:00",
                      nullptr, 0x20, true},
        ValidatorCase{"ExpiryYearOutOfRange", Expiring("1399-01-01 00:00:00"), "2024-01-15 12:00:00",
                      nullptr, 0x20, true},
        ValidatorCase{"StartNotATime", Hours("Europe/London", "nine", "17:00:00"), "2024-07-15 12:00:00",
                      nullptr, 0x08, true},
        ValidatorCase{"EndNotATime", Hours("Nowhere/City", "09:00:00", "17:xx:00"),
                      "2024-07-15 12:00:00", nullptr, 0x08, true},
        ValidatorCase{"UnreadableHoursWithoutRegionAreNotRead", Hours("", "nine", "17:00:00"),
                      "2024-07-15 12:00:00", nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

TEST(KeyValidatorMonthsAndWeekdays, EachMonthBitAllowsOnlyItsMonth)
{
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        SecurityDescriptor descriptor = UsableDescriptor();
        descriptor.set_active(1 | 0xFE000 | (1 << month));
        const date inMonth(2024, month, 10);
        const date nextMonth = inMonth + boost::gregorian::months(1);
        const ptime noon(inMonth, boost::posix_time::hours(12));

        EXPECT_EQ(Validate(descriptor, PinnedClock(noon, inMonth)).documentFlags, 0);
        EXPECT_EQ(Validate(descriptor, PinnedClock(noon, nextMonth)).documentFlags, 0x02);
    }
}

TEST(KeyValidatorMonthsAndWeekdays, EachWeekdayBitAllowsOnlyItsDay)
{
    const date sunday(2024, 7, 14);
    ASSERT_EQ(sunday.day_of_week().as_number(), 0);
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        SecurityDescriptor descriptor = UsableDescriptor();
        descriptor.set_active(1 | 0x1FFE | (1 << (13 + day)));
        const date onDay = sunday + boost::gregorian::days(day);
        const date nextDay = onDay + boost::gregorian::days(1);
        const ptime noon(onDay, boost::posix_time::hours(12));

        EXPECT_EQ(Validate(descriptor, PinnedClock(noon, onDay)).folderFlags, 0);
        EXPECT_EQ(Validate(descriptor, PinnedClock(noon, nextDay)).folderFlags, 0x04);
    }
}

TEST(KeyValidatorKeys, KeyWithoutDescriptorFailsEveryConditionButTheHours)
{
    const qelt::data::DocumentKey key;
    const PinnedClock clock(time_from_string("2024-07-15 12:00:00"), date(2024, 7, 15));
    const DocumentKeyValidator validator(key, talvessa::test::ShippedTimeZones(), clock);
    EXPECT_EQ(validator.flags(), 0x67);
    EXPECT_TRUE(validator.malformed());
}

TEST(KeyValidatorKeys, ViewPermissionIsReadInEachKindsOwnWord)
{
    const PinnedClock clock(time_from_string("2024-07-15 12:00:00"), date(2024, 7, 15));
    const auto& database = talvessa::test::ShippedTimeZones();

    qelt::data::DocumentKey documentKey;
    documentKey.mutable_document_key_security_descriptor()->CopyFrom(UsableDescriptor());
    documentKey.mutable_document_key_security_descriptor()->set_permissions(0xFFE);
    EXPECT_EQ(DocumentKeyValidator(documentKey, database, clock).flags(), DocumentKeyValidator::ViewDenied);

    qelt::data::FolderKey folderKey;
    folderKey.mutable_folder_key_security_descriptor()->CopyFrom(UsableDescriptor());
    folderKey.mutable_folder_key_security_descriptor()->set_permissions(0x40);
    EXPECT_EQ(FolderKeyValidator(folderKey, database, clock).flags(), FolderKeyValidator::ViewDenied);
}

TEST(KeyValidatorClock, InstalledClockIsUsedByValidatorsBuiltWithoutOne)
{
    qelt::data::DocumentKey key;
    key.mutable_document_key_security_descriptor()->CopyFrom(UsableDescriptor());
    key.mutable_document_key_security_descriptor()->set_expiration_date("2024-07-15 00:00:00");
    const auto& database = talvessa::test::ShippedTimeZones();

    const PinnedClock before(time_from_string("2024-07-14 12:00:00"), date(2024, 7, 14));
    const PinnedClock after(time_from_string("2024-07-16 12:00:00"), date(2024, 7, 16));
    KeyClock::install(&before);
    const int flagsBefore = DocumentKeyValidator(key, database).flags();
    KeyClock::install(&after);
    const int flagsAfter = DocumentKeyValidator(key, database).flags();
    KeyClock::install(nullptr);

    EXPECT_EQ(flagsBefore, 0);
    EXPECT_EQ(flagsAfter, DocumentKeyValidator::Expired);
    EXPECT_NE(&KeyClock::current(), static_cast<const KeyClock*>(&after));
}

TEST(KeyValidatorClock, SystemClockJudgesAKeyThatNeverExpires)
{
    qelt::data::FolderKey key;
    key.mutable_folder_key_security_descriptor()->CopyFrom(UsableDescriptor());
    EXPECT_EQ(FolderKeyValidator(key, talvessa::test::ShippedTimeZones()).flags(), 0);
}

TEST(ShippedTimeZones, HoldTheRegionsTheseTestsUse)
{
    const auto& database = talvessa::test::ShippedTimeZones();
    for (const char* region : {"America/New_York", "America/Los_Angeles", "Europe/London", "Australia/Sydney"}) {
        SCOPED_TRACE(region);
        EXPECT_TRUE(database.time_zone_from_region(region));
    }
    EXPECT_FALSE(database.time_zone_from_region("Nowhere/City"));
}

} // namespace
