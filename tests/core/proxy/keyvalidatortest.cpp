#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/folderkeyvalidator.h"
#include "core/proxy/keyclock.h"

#include "shippedtimezones.h"

#include "support/pinnedkeyclock.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using qelt::data::SecurityDescriptor;

// "Now" pinned to one UTC instant and one local date of the machine.
using PinnedClock = talvessa::test::PinnedKeyClock;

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
    const char* universalTime; // "YYYY-MM-DD hh:mm:ss" UTC
    const char* localDay; // the machine's local date; the UTC date when null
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
    const PinnedClock clock(
        universal, c.localDay ? boost::gregorian::from_simple_string(c.localDay) : universal.date());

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

void Unchanged(SecurityDescriptor&)
{ }

INSTANTIATE_TEST_SUITE_P(General, KeyValidatorConditions,
    ::testing::Values(ValidatorCase {"Usable", Unchanged, "2024-07-15 12:00:00", nullptr, 0, false},
        ValidatorCase {"SwitchedOffInAClearedMonth",
            [](SecurityDescriptor& d) { d.set_active(0xFFFFF & ~1 & ~(1 << 7)); }, "2024-07-15 12:00:00",
            nullptr, 0x03, false},
        ValidatorCase {"OnWithoutMonthOrWeekday", [](SecurityDescriptor& d) { d.set_active(1); },
            "2024-07-15 12:00:00", nullptr, 0x06, false},
        // 23:30 UTC on 31 July is already Thursday 1 August on the machine's clock.
        ValidatorCase {"MonthAndWeekdayFollowTheLocalDate",
            [](SecurityDescriptor& d) { d.set_active(1 | (1 << 7) | (1 << (13 + 3))); },
            "2024-07-31 23:30:00", "2024-08-01", 0x06, false},
        ValidatorCase {"ViewPermissionMissing", [](SecurityDescriptor& d) { d.set_permissions(0x40); },
            "2024-07-15 12:00:00", nullptr, 0x40, false},
        ValidatorCase {"EveryCondition",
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

INSTANTIATE_TEST_SUITE_P(Hours, KeyValidatorConditions,
    ::testing::Values(
        // A region the database does not hold: the hours are read in UTC.
        ValidatorCase {"UnknownRegionBeforeStart", Hours("Nowhere/City", "09:00:00", "17:00:00"),
            "2024-07-15 08:59:59", nullptr, 0x08, false},
        ValidatorCase {"UnknownRegionAtStart", Hours("Nowhere/City", "09:00:00", "17:00:00"),
            "2024-07-15 09:00:00", nullptr, 0, false},
        ValidatorCase {"UnknownRegionAtEnd", Hours("Nowhere/City", "09:00:00", "17:00:00"),
            "2024-07-15 17:00:00", nullptr, 0, false},
        ValidatorCase {"UnknownRegionAfterEnd", Hours("Nowhere/City", "09:00:00", "17:00:00"),
            "2024-07-15 17:00:01", nullptr, 0x08, false},
        ValidatorCase {"NoRegionMeansNoHours", Hours("", "09:00:00", "17:00:00"), "2024-07-15 03:00:00",
            nullptr, 0, false},
        ValidatorCase {"EqualTimesMeanNoHours", Hours("Europe/London", "09:00:00", "09:00:00"),
            "2024-07-15 03:00:00", nullptr, 0, false},
        // New York in summer is UTC-4: 09:00 EDT is 13:00 UTC, 17:00 EDT is 21:00 UTC.
        ValidatorCase {"NewYorkSummerBeforeStart", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-07-15 12:59:59", nullptr, 0x08, false},
        ValidatorCase {"NewYorkSummerAtStart", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-07-15 13:00:00", nullptr, 0, false},
        ValidatorCase {"NewYorkSummerAtEnd", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-07-15 21:00:00", nullptr, 0, false},
        ValidatorCase {"NewYorkSummerAfterEnd", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-07-15 21:00:01", nullptr, 0x08, false},
        // In winter it is UTC-5.
        ValidatorCase {"NewYorkWinterBeforeStart", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-01-15 13:59:59", nullptr, 0x08, false},
        ValidatorCase {"NewYorkWinterAtStart", Hours("America/New_York", "09:00:00", "17:00:00"),
            "2024-01-15 14:00:00", nullptr, 0, false},
        // London in summer is UTC+1.
        ValidatorCase {"LondonSummerAtStart", Hours("Europe/London", "09:00:00", "17:00:00"),
            "2024-07-15 08:00:00", nullptr, 0, false},
        ValidatorCase {"LondonSummerAfterEnd", Hours("Europe/London", "09:00:00", "17:00:00"),
            "2024-07-15 16:00:01", nullptr, 0x08, false},
        // The window stands on the local date: 23:30 UTC on 14 July is 09:30 on 15 July in
        // Sydney, inside the hours although the UTC date has not moved on yet.
        ValidatorCase {"SydneyEarlyHoursBeforeTheUtcDateMoves",
            Hours("Australia/Sydney", "09:00:00", "17:00:00"), "2024-07-14 23:30:00", "2024-07-15", 0, false},
        ValidatorCase {"SydneyAfterTheUtcDateMoved", Hours("Australia/Sydney", "09:00:00", "17:00:00"),
            "2024-07-15 00:30:00", nullptr, 0, false},
        // 16:30 PST on 15 January is 00:30 UTC on 16 January: still the afternoon of 15 January.
        ValidatorCase {"LosAngelesAfternoonAfterTheUtcDateMoved",
            Hours("America/Los_Angeles", "09:00:00", "17:00:00"), "2024-01-16 00:30:00", "2024-01-15", 0,
            false},
        ValidatorCase {"LosAngelesAfternoonOnTheSameUtcDate",
            Hours("America/Los_Angeles", "09:00:00", "17:00:00"), "2024-01-15 23:30:00", nullptr, 0, false},
        ValidatorCase {"OvernightWindowContainsNoTime", Hours("Europe/London", "22:00:00", "06:00:00"),
            "2024-01-15 23:00:00", nullptr, 0x08, false},
        // On 10 March 2024 New York skips from 02:00 to 03:00: a window starting at 02:30 opens
        // at 03:00 (04:00 EDT is 08:00 UTC); one ending at 02:30 closes at the gap (03:30 EDT).
        ValidatorCase {"NewYorkGapStart", Hours("America/New_York", "02:30:00", "05:00:00"),
            "2024-03-10 08:00:00", nullptr, 0, false},
        ValidatorCase {"NewYorkGapEnd", Hours("America/New_York", "01:00:00", "02:30:00"),
            "2024-03-10 07:30:00", nullptr, 0x08, false},
        // On 31 March 2024 London skips from 01:00 to 02:00: 01:15 UTC is 02:15 BST.
        ValidatorCase {"LondonGapStart", Hours("Europe/London", "01:30:00", "03:00:00"),
            "2024-03-31 01:15:00", nullptr, 0, false},
        ValidatorCase {"LondonDayAfterTheGap", Hours("Europe/London", "01:30:00", "03:00:00"),
            "2024-04-01 00:45:00", nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Expiry, KeyValidatorConditions,
    ::testing::Values(ValidatorCase {"OnTheExpirationDay", Expiring("2024-07-15 00:00:00"),
                          "2024-07-15 00:00:00", nullptr, 0x20, false},
        ValidatorCase {
            "TheSecondBefore", Expiring("2024-07-15 00:00:00"), "2024-07-14 23:59:59", nullptr, 0, false},
        // The stored instant counts to the second, time of day included.
        ValidatorCase {
            "TimeOfDayCounts", Expiring("2030-06-15 23:59:59"), "2030-06-15 00:00:01", nullptr, 0, false},
        ValidatorCase {
            "AtTheInstant", Expiring("2030-06-15 23:59:59"), "2030-06-15 23:59:59", nullptr, 0x20, false},
        ValidatorCase {"DayBeforeWithTimeOfDay", Expiring("2030-06-15 23:59:59"), "2030-06-14 23:59:59",
            nullptr, 0, false},
        ValidatorCase {
            "AfterTheDay", Expiring("2024-07-15 00:00:00"), "2025-01-01 00:00:00", nullptr, 0x20, false},
        // The machine is already on 16 July; the stored instant decides.
        ValidatorCase {
            "UtcDateDecides", Expiring("2024-07-16 00:00:00"), "2024-07-15 20:00:00", "2024-07-16", 0, false},
        ValidatorCase {"MaximumMarkerNeverComes", Expiring("9999-12-31 00:00:00"), "2099-12-31 23:59:59",
            nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

// Unreadable terms fail closed: the key counts as expired or outside its hours.
INSTANTIATE_TEST_SUITE_P(Malformed, KeyValidatorConditions,
    ::testing::Values(ValidatorCase {"EmptyExpiry", Expiring(""), "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase {"UnsetExpiry", [](SecurityDescriptor& d) { d.clear_expiration_date_enum(); },
            "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase {"ExpiryNotADate", Expiring("soon"), "2024-07-15 12:00:00", nullptr, 0x20, true},
        ValidatorCase {"ExpiryDayOutOfRange", Expiring("2024-02-30 00:00:00"), "2024-01-15 12:00:00", nullptr,
            0x20, true},
        ValidatorCase {"ExpiryYearOutOfRange", Expiring("1399-01-01 00:00:00"), "2024-01-15 12:00:00",
            nullptr, 0x20, true},
        ValidatorCase {"StartNotATime", Hours("Europe/London", "nine", "17:00:00"), "2024-07-15 12:00:00",
            nullptr, 0x08, true},
        ValidatorCase {"EndNotATime", Hours("Nowhere/City", "09:00:00", "17:xx:00"), "2024-07-15 12:00:00",
            nullptr, 0x08, true},
        ValidatorCase {"UnreadableHoursWithoutRegionAreNotRead", Hours("", "nine", "17:00:00"),
            "2024-07-15 12:00:00", nullptr, 0, false}),
    [](const ::testing::TestParamInfo<ValidatorCase>& info) { return std::string(info.param.name); });

// One key judged at one instant in one zone: every calendar condition on the local clock of the
// key's region, clock-change days included, and the expiry as the instant the owner's local
// midnight fell on.
struct ZoneCase
{
    const char* name;
    const char* region; // "" for a key without hours
    const char* from;
    const char* to;
    int active; // the active word
    const char* expiration; // as stored
    const char* universalTime;
    bool opens;
    int refusedBy; // the condition word when the key does not open
};

constexpr int AllMonthsAndDays = 0xFFFFF;
constexpr int January = 1 | (1 << 1) | 0xFE000;
constexpr int December = 1 | (1 << 12) | 0xFE000;
constexpr int JanuaryOnWednesday = 1 | (1 << 1) | (1 << (13 + 3));
constexpr int MondayOnly = 1 | 0x1FFE | (1 << (13 + 1));
constexpr int FridayOnly = 1 | 0x1FFE | (1 << (13 + 5));
constexpr int SundayOnly = 1 | 0x1FFE | (1 << 13);
constexpr const char* Never = "9999-12-31 00:00:00";

// A usable key's descriptor with the hours, region and expiration of a table row.
template <typename Case>
SecurityDescriptor DescriptorOf(const Case& c)
{
    SecurityDescriptor descriptor = UsableDescriptor();
    descriptor.set_active(c.active);
    descriptor.set_active_region(c.region);
    descriptor.set_active_from(c.from);
    descriptor.set_active_to(c.to);
    descriptor.set_expiration_date(c.expiration);
    return descriptor;
}

class KeyValidatorZones : public ::testing::TestWithParam<ZoneCase>
{
};

TEST_P(KeyValidatorZones, OpensOnTheLocalClockOfTheKey)
{
    const ZoneCase& c = GetParam();
    const SecurityDescriptor descriptor = DescriptorOf(c);
    const ptime universal = time_from_string(c.universalTime);
    // A machine far off in month and weekday from every local date near the instant: only a key
    // without a region may follow it.
    const PinnedClock clock(universal, universal.date() + boost::gregorian::days(*c.region ? 100 : 0));

    const Verdict verdict = Validate(descriptor, clock);

    EXPECT_EQ(verdict.documentFlags == 0, c.opens);
    EXPECT_EQ(verdict.documentFlags, c.opens ? 0 : c.refusedBy);
    EXPECT_EQ(verdict.folderFlags, verdict.documentFlags);
    EXPECT_FALSE(verdict.documentMalformed);
}

INSTANTIATE_TEST_SUITE_P(Zones, KeyValidatorZones,
    ::testing::Values(
        // Casablanca keeps +01 save for Ramadan (+00, 7 February to 14 March 2027); Gaza keeps
        // +03 in summer, changes set year by year: their changes are listed one by one.
        ZoneCase {"CasablancaAfterEnd", "Africa/Casablanca", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 16:30:00", false, 0x08},
        ZoneCase {"CasablancaBeforeEnd", "Africa/Casablanca", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 15:30:00", true, 0},
        ZoneCase {"CasablancaInRamadanBeforeStart", "Africa/Casablanca", "09:00:00", "17:00:00",
            AllMonthsAndDays, Never, "2027-02-20 08:30:00", false, 0x08},
        ZoneCase {"CasablancaInRamadanBeforeEnd", "Africa/Casablanca", "09:00:00", "17:00:00",
            AllMonthsAndDays, Never, "2027-02-20 16:30:00", true, 0},
        ZoneCase {"ElAaiunAfterEnd", "Africa/El_Aaiun", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 16:30:00", false, 0x08},
        ZoneCase {"GazaSummerAfterEnd", "Asia/Gaza", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 14:30:00", false, 0x08},
        ZoneCase {"HebronSummerAtStart", "Asia/Hebron", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 06:00:00", true, 0},
        ZoneCase {"GazaIn2060AfterEnd", "Asia/Gaza", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2060-07-15 14:30:00", false, 0x08},
        // Sydney: AEST +10 in July, AEDT +11 in January.
        ZoneCase {"SydneyWinterMorningOnTheEarlierUtcDate", "Australia/Sydney", "09:00:00", "17:00:00",
            AllMonthsAndDays, Never, "2024-07-14 23:30:00", true, 0},
        ZoneCase {"SydneyWinterBeforeStart", "Australia/Sydney", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-07-14 22:59:59", false, 0x08},
        ZoneCase {"SydneyNewYearsMorningInJanuary", "Australia/Sydney", "09:00:00", "17:00:00", January,
            Never, "2024-12-31 22:30:00", true, 0},
        // Auckland: NZST +12 in winter, NZDT +13 in summer and on New Year's Day.
        ZoneCase {"AucklandWinterTenOClock", "Pacific/Auckland", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-07-14 22:00:00", true, 0},
        ZoneCase {"AucklandSummerTenOClock", "Pacific/Auckland", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-01-14 21:00:00", true, 0},
        ZoneCase {"AucklandNewYearsDayTenOClock", "Pacific/Auckland", "09:00:00", "17:00:00",
            JanuaryOnWednesday, Never, "2024-12-31 21:00:00", true, 0},
        ZoneCase {"AucklandNewYearsDayAfterEnd", "Pacific/Auckland", "09:00:00", "17:00:00",
            JanuaryOnWednesday, Never, "2025-01-01 04:00:01", false, 0x08},
        ZoneCase {"AucklandNewYearsEveIsNotJanuary", "Pacific/Auckland", "09:00:00", "17:00:00",
            JanuaryOnWednesday, Never, "2024-12-30 21:00:00", false, 0x06},
        // Los Angeles: PST -8.
        ZoneCase {"LosAngelesLateAfternoon", "America/Los_Angeles", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-01-16 00:30:00", true, 0},
        ZoneCase {"LosAngelesAfterEnd", "America/Los_Angeles", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-01-16 01:00:01", false, 0x08},
        // Santiago keeps daylight saving (-03) over New Year: 02:30 UTC on 1 January is 23:30 on
        // New Year's Eve.
        ZoneCase {"SantiagoNewYearsEveInDecember", "America/Santiago", "22:00:00", "23:59:59", December,
            Never, "2025-01-01 02:30:00", true, 0},
        ZoneCase {"SantiagoNewYearsEveIsNotJanuary", "America/Santiago", "22:00:00", "23:59:59", January,
            Never, "2025-01-01 02:30:00", false, 0x02},
        // London: BST +1 in summer, GMT in winter.
        ZoneCase {"LondonSummerAtStart", "Europe/London", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-15 08:00:00", true, 0},
        ZoneCase {"LondonWinterBeforeStart", "Europe/London", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-01-15 08:59:59", false, 0x08},
        // New York skips 02:00-03:00 EST on 10 March 2024 (07:00 UTC): a start inside the gap
        // opens at 03:00 EDT, an end inside it closes at the gap.
        ZoneCase {"NewYorkGapStartBeforeTheGap", "America/New_York", "02:30:00", "05:00:00", AllMonthsAndDays,
            Never, "2024-03-10 06:59:59", false, 0x08},
        ZoneCase {"NewYorkGapStartRightAfterTheGap", "America/New_York", "02:30:00", "05:00:00",
            AllMonthsAndDays, Never, "2024-03-10 07:00:00", true, 0},
        ZoneCase {"NewYorkGapStartAtFourOClock", "America/New_York", "02:30:00", "05:00:00", AllMonthsAndDays,
            Never, "2024-03-10 08:00:00", true, 0},
        ZoneCase {"NewYorkGapStartAtEnd", "America/New_York", "02:30:00", "05:00:00", AllMonthsAndDays, Never,
            "2024-03-10 09:00:00", true, 0},
        ZoneCase {"NewYorkGapStartAfterEnd", "America/New_York", "02:30:00", "05:00:00", AllMonthsAndDays,
            Never, "2024-03-10 09:00:01", false, 0x08},
        ZoneCase {"NewYorkGapEndJustBeforeTheGap", "America/New_York", "01:00:00", "02:30:00",
            AllMonthsAndDays, Never, "2024-03-10 06:59:59", true, 0},
        ZoneCase {"NewYorkGapEndRightAfterTheGap", "America/New_York", "01:00:00", "02:30:00",
            AllMonthsAndDays, Never, "2024-03-10 07:00:00", false, 0x08},
        // New York repeats 01:00-02:00 on 3 November 2024: 01:xx EDT is 05:xx UTC, 01:xx EST is
        // 06:xx UTC. A window takes both occurrences.
        ZoneCase {"NewYorkOverlapStartBeforeStart", "America/New_York", "01:30:00", "03:00:00",
            AllMonthsAndDays, Never, "2024-11-03 05:29:59", false, 0x08},
        ZoneCase {"NewYorkOverlapStartFirstOccurrence", "America/New_York", "01:30:00", "03:00:00",
            AllMonthsAndDays, Never, "2024-11-03 05:30:00", true, 0},
        ZoneCase {"NewYorkOverlapStartRepeatedBeforeStart", "America/New_York", "01:30:00", "03:00:00",
            AllMonthsAndDays, Never, "2024-11-03 06:15:00", false, 0x08},
        ZoneCase {"NewYorkOverlapStartSecondOccurrence", "America/New_York", "01:30:00", "03:00:00",
            AllMonthsAndDays, Never, "2024-11-03 06:45:00", true, 0},
        ZoneCase {"NewYorkOverlapStartAtEnd", "America/New_York", "01:30:00", "03:00:00", AllMonthsAndDays,
            Never, "2024-11-03 08:00:00", true, 0},
        ZoneCase {"NewYorkOverlapStartAfterEnd", "America/New_York", "01:30:00", "03:00:00", AllMonthsAndDays,
            Never, "2024-11-03 08:00:01", false, 0x08},
        ZoneCase {"NewYorkOverlapEndFirstOccurrence", "America/New_York", "00:30:00", "01:30:00",
            AllMonthsAndDays, Never, "2024-11-03 05:15:00", true, 0},
        ZoneCase {"NewYorkOverlapEndFirstOccurrencePassed", "America/New_York", "00:30:00", "01:30:00",
            AllMonthsAndDays, Never, "2024-11-03 05:45:00", false, 0x08},
        ZoneCase {"NewYorkOverlapEndSecondOccurrence", "America/New_York", "00:30:00", "01:30:00",
            AllMonthsAndDays, Never, "2024-11-03 06:30:00", true, 0},
        ZoneCase {"NewYorkOverlapEndSecondOccurrencePassed", "America/New_York", "00:30:00", "01:30:00",
            AllMonthsAndDays, Never, "2024-11-03 06:30:01", false, 0x08},
        // Half- and quarter-hour zones.
        ZoneCase {"KolkataAtStart", "Asia/Kolkata", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-15 03:30:00", true, 0},
        ZoneCase {"KolkataBeforeStart", "Asia/Kolkata", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-15 03:29:59", false, 0x08},
        // 18:45 UTC on Sunday 14 July is 00:15 on Monday in Kolkata.
        ZoneCase {"KolkataMondayWhileUtcIsSunday", "Asia/Kolkata", "00:00:00", "06:00:00", MondayOnly, Never,
            "2024-07-14 18:45:00", true, 0},
        ZoneCase {"KathmanduAtStart", "Asia/Kathmandu", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-15 03:15:00", true, 0},
        ZoneCase {"KathmanduBeforeStart", "Asia/Kathmandu", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-15 03:14:59", false, 0x08},
        // Chatham: +12:45 in winter, +13:45 in summer.
        ZoneCase {"ChathamWinterAtStart", "Pacific/Chatham", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-14 20:15:00", true, 0},
        ZoneCase {"ChathamWinterBeforeStart", "Pacific/Chatham", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-07-14 20:14:59", false, 0x08},
        ZoneCase {"ChathamSummerAtStart", "Pacific/Chatham", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-01-14 19:15:00", true, 0},
        ZoneCase {"ChathamSummerBeforeStart", "Pacific/Chatham", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-01-14 19:14:59", false, 0x08},
        // Apia +13, Kiritimati +14, Etc/GMT+12 at -12: the local date is a day off the UTC date
        // for half the day or more.
        ZoneCase {"ApiaMorning", "Pacific/Apia", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-14 20:30:00", true, 0},
        ZoneCase {"KiritimatiNewYearsMorning", "Pacific/Kiritimati", "09:00:00", "17:00:00",
            JanuaryOnWednesday, Never, "2024-12-31 19:00:00", true, 0},
        ZoneCase {"KiritimatiBeforeStart", "Pacific/Kiritimati", "09:00:00", "17:00:00", JanuaryOnWednesday,
            Never, "2024-12-31 18:59:59", false, 0x08},
        ZoneCase {"GmtMinusTwelveLateAfternoon", "Etc/GMT+12", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, "2024-07-16 04:30:00", true, 0},
        ZoneCase {"GmtMinusTwelveAfterEnd", "Etc/GMT+12", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2024-07-16 05:00:01", false, 0x08},
        // Windows that end at midnight: the last second of the day and the midnight that ends it
        // are inside; a window that ends at the 00:00 starting the day is none.
        ZoneCase {"EndingAtTheLastSecond", "Europe/London", "18:00:00", "23:59:59", AllMonthsAndDays, Never,
            "2024-07-15 22:59:59", true, 0},
        ZoneCase {"EndingAtTwentyFourHundred", "Europe/London", "18:00:00", "24:00:00", AllMonthsAndDays,
            Never, "2024-07-15 22:59:59", true, 0},
        ZoneCase {"EndingAtMidnightNextDayBeforeStart", "Europe/London", "18:00:00", "24:00:00",
            AllMonthsAndDays, Never, "2024-07-15 23:00:00", false, 0x08},
        ZoneCase {"EndingAtZeroHundredFormsNoWindow", "Europe/London", "18:00:00", "00:00:00",
            AllMonthsAndDays, Never, "2024-07-15 20:00:00", false, 0x08},
        // A key chosen to expire on 2 January 2027 stores the UTC instant of that day's local
        // midnight on the owner's machine; it opens until then and is refused from then on.
        ZoneCase {"ExpiryAtUtcMinusTenLastSecond", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-02 10:00:00", "2027-01-02 09:59:59", true, 0},
        ZoneCase {"ExpiryAtUtcMinusTenReached", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-02 10:00:00", "2027-01-02 10:00:00", false, 0x20},
        ZoneCase {"ExpiryAtUtcLastSecond", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-02 00:00:00", "2027-01-01 23:59:59", true, 0},
        ZoneCase {"ExpiryAtUtcReached", "", "00:00:00", "00:00:00", AllMonthsAndDays, "2027-01-02 00:00:00",
            "2027-01-02 00:00:00", false, 0x20},
        ZoneCase {"ExpiryAtUtcPlusTwoNoonTheDayBefore", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-01 22:00:00", "2027-01-01 10:00:00", true, 0},
        ZoneCase {"ExpiryAtUtcPlusTwoReached", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-01 22:00:00", "2027-01-01 22:00:00", false, 0x20},
        ZoneCase {"ExpiryAtUtcPlusFourteenLastSecond", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-01 10:00:00", "2027-01-01 09:59:59", true, 0},
        ZoneCase {"ExpiryAtUtcPlusFourteenReached", "", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2027-01-01 10:00:00", "2027-01-01 10:00:00", false, 0x20},
        // A key stored as a bare date is judged as before: it expires at the start of that UTC day.
        ZoneCase {"DateOnlyExpiryBeforeTheUtcDay", "", "00:00:00", "00:00:00", AllMonthsAndDays, "2027-01-02",
            "2027-01-01 23:59:59", true, 0},
        ZoneCase {"DateOnlyExpiryOnTheUtcDay", "", "00:00:00", "00:00:00", AllMonthsAndDays, "2027-01-02",
            "2027-01-02 00:00:00", false, 0x20},
        // The expiry holds for a key with hours too, wherever its region is.
        ZoneCase {"ExpiryOfAKeyWithHoursInAnotherZone", "Asia/Kolkata", "00:00:00", "23:59:59",
            AllMonthsAndDays, "2027-01-01 22:00:00", "2027-01-01 22:00:00", false, 0x20},
        // Where daylight saving ends at 0:00 or 24:00 the hour before midnight comes twice; the
        // second time it is still the evening before, not the first hour of the next day. A key
        // for the next day alone stays shut, and opens once its day has come.
        ZoneCase {"SantiagoRepeatedSaturdayEvening", "America/Santiago", "00:00:00", "00:00:00", SundayOnly,
            Never, "2027-04-04 03:30:00", false, 0x04},
        ZoneCase {"SantiagoSundayAfterTheRepeatedHour", "America/Santiago", "00:00:00", "00:00:00",
            SundayOnly, Never, "2027-04-04 04:00:00", true, 0},
        ZoneCase {"ChileContinentalRepeatedSaturdayEvening", "Chile/Continental", "00:00:00", "00:00:00",
            SundayOnly, Never, "2027-04-04 03:30:00", false, 0x04},
        ZoneCase {"CairoRepeatedThursdayEvening", "Africa/Cairo", "00:00:00", "00:00:00", FridayOnly, Never,
            "2027-10-28 21:30:00", false, 0x04},
        ZoneCase {"CairoFridayAfterTheRepeatedHour", "Africa/Cairo", "00:00:00", "00:00:00", FridayOnly,
            Never, "2027-10-28 22:00:00", true, 0},
        ZoneCase {"BeirutRepeatedSaturdayEvening", "Asia/Beirut", "00:00:00", "00:00:00", SundayOnly, Never,
            "2027-10-30 21:30:00", false, 0x04},
        ZoneCase {"NuukRepeatedSaturdayEvening", "America/Nuuk", "00:00:00", "00:00:00", SundayOnly, Never,
            "2027-10-31 01:30:00", false, 0x04},
        ZoneCase {"GodthabRepeatedSaturdayEvening", "America/Godthab", "00:00:00", "00:00:00", SundayOnly,
            Never, "2027-10-31 01:30:00", false, 0x04},
        ZoneCase {"ScoresbysundRepeatedSaturdayEvening", "America/Scoresbysund", "00:00:00", "00:00:00",
            SundayOnly, Never, "2027-10-31 01:30:00", false, 0x04},
        // Hours on the same evening: 22:00 to 23:59:59 holds the repeated hour both times.
        ZoneCase {"SantiagoRepeatedHourInsideEveningHours", "America/Santiago", "22:00:00", "23:59:59",
            AllMonthsAndDays, Never, "2027-04-04 03:30:00", true, 0}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// The first and last instants a timestamp holds, in zones where their local date falls outside
// the calendar's years (Gaza is two hours east of UTC on 31 December, New York and Pago Pago west
// of it on 1 January) and where it does not. The validator answers at every one of them without
// throwing; a moment the calendar names no date for allows no month and no weekday, so the key
// does not open, and the hours and expiry are judged as at any other moment.
struct EndCase
{
    const char* name;
    const char* region; // "" for a key judged on the machine's date
    const char* from;
    const char* to;
    int active;
    const char* expiration;
    const char* universalTime;
    int flags;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

// A machine clock past the end of 9999, whose local date Boost cannot make.
class ClockPastTheCalendar : public KeyClock
{
public:
    explicit ClockPastTheCalendar(const ptime& now)
        : m_now(now)
    { }
    date localDay() const override { throw std::out_of_range("year 10000"); }
    ptime universalTime() const override { return m_now; }

private:
    ptime m_now;
};

class KeyValidatorAtTheEnds : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(KeyValidatorAtTheEnds, AnswersWithoutThrowing)
{
    const EndCase& c = GetParam();
    const SecurityDescriptor descriptor = DescriptorOf(c);
    const ptime universal = time_from_string(c.universalTime);
    const PinnedClock clock(universal, universal.date());

    Verdict verdict {};
    EXPECT_NO_THROW(verdict = Validate(descriptor, clock));
    EXPECT_EQ(verdict.documentFlags, c.flags);
    EXPECT_EQ(verdict.folderFlags, c.flags);
    EXPECT_FALSE(verdict.documentMalformed);
}

constexpr int FridayInDecember = 1 | (1 << 12) | (1 << (13 + 5));
constexpr const char* LastSecond = "9999-12-31 23:59:59";
constexpr const char* FirstSecond = "1400-01-01 00:00:00";

INSTANTIATE_TEST_SUITE_P(Ends, KeyValidatorAtTheEnds,
    ::testing::Values(
        // 9999-12-31 23:59:59 UTC is 01:59:59 on 1 January 10000 in Gaza: no month, no weekday.
        EndCase {"LastSecondInGaza", "Asia/Gaza", "00:00:00", "06:00:00", AllMonthsAndDays, Never, LastSecond,
            0x06},
        EndCase {"LastSecondInGazaOutsideItsHours", "Asia/Gaza", "09:00:00", "17:00:00", AllMonthsAndDays,
            Never, LastSecond, 0x0E},
        EndCase {"LastSecondInGazaOfAnExpiredKey", "Asia/Gaza", "00:00:00", "06:00:00", AllMonthsAndDays,
            "2024-07-15 00:00:00", LastSecond, 0x26},
        EndCase {"LastSecondAtKiritimati", "Pacific/Kiritimati", "00:00:00", "00:00:00", AllMonthsAndDays,
            Never, LastSecond, 0x06},
        // 1400-01-01 00:00:00 UTC is still 31 December 1399 in the west.
        EndCase {"FirstSecondInNewYork", "America/New_York", "18:00:00", "20:00:00", AllMonthsAndDays, Never,
            FirstSecond, 0x06},
        EndCase {"FirstSecondAtPagoPago", "Pacific/Pago_Pago", "00:00:00", "00:00:00", AllMonthsAndDays,
            "2024-07-15 00:00:00", FirstSecond, 0x06},
        // Where the local date is still within the calendar the key is judged as ever: 31 December
        // 9999 is a Friday, 1 January 1400 a Wednesday.
        EndCase {"LastSecondInLondon", "Europe/London", "23:00:00", "24:00:00", FridayInDecember, Never,
            LastSecond, 0},
        EndCase {"LastSecondInLondonOnAnotherDay", "Europe/London", "23:00:00", "24:00:00",
            JanuaryOnWednesday, Never, LastSecond, 0x06},
        EndCase {"FirstSecondInLondon", "Europe/London", "00:00:00", "01:00:00", JanuaryOnWednesday, Never,
            FirstSecond, 0},
        EndCase {"LastSecondForAKeyWithoutRegion", "", "00:00:00", "00:00:00", FridayInDecember, Never,
            LastSecond, 0},
        EndCase {"FirstSecondAtKiritimati", "Pacific/Kiritimati", "00:00:00", "00:00:00", JanuaryOnWednesday,
            Never, FirstSecond, 0},
        // An ordinary instant, for comparison.
        EndCase {"OrdinaryAfternoonInGaza", "Asia/Gaza", "09:00:00", "17:00:00", AllMonthsAndDays, Never,
            "2027-06-15 10:00:00", 0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The machine's own clock past 9999: a key without a region has no month or weekday then.
TEST(KeyValidatorClock, AMachineDatePastTheCalendarOpensNoKey)
{
    const ClockPastTheCalendar clock(time_from_string(LastSecond));
    Verdict verdict {};
    EXPECT_NO_THROW(verdict = Validate(UsableDescriptor(), clock));
    EXPECT_EQ(verdict.documentFlags, 0x06);
    EXPECT_EQ(verdict.folderFlags, 0x06);
}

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
    for (const char* region : {"America/New_York", "America/Los_Angeles", "Europe/London", "Australia/Sydney",
             "Pacific/Auckland", "America/Santiago", "Asia/Kolkata", "Asia/Kathmandu", "Pacific/Chatham",
             "Pacific/Apia", "Pacific/Kiritimati", "Etc/GMT+12", "Chile/Continental", "Africa/Cairo",
             "Asia/Beirut", "America/Nuuk", "America/Godthab", "America/Scoresbysund", "Asia/Gaza",
             "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(region);
        EXPECT_TRUE(database.time_zone_from_region(region));
    }
    EXPECT_FALSE(database.time_zone_from_region("Nowhere/City"));
}

} // namespace
