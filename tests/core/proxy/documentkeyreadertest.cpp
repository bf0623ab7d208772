/*
 * Builds protobuf document keys by hand, wraps each in a reader and checks what the reader makes
 * of them: raw values, display texts, single bits and equality. The reader works on the key it is
 * given, so each test fills the message first and then asks. Tables drive most tests, and the
 * parameterized suites take their names from the first field of each row. Two tests also capture
 * the log, because unreadable dates and times are reported there instead of being thrown.
 */
#include "core/proxy/documentkeyreader.h"

#include "support/logcapture.h"

#include "documentkey3.pb.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using qelt::data::DocumentKey;

// A key with no sub-record at all must still answer every getter: ids as INT_MIN, texts as empty,
// numbers as 0 and single bits as false.
TEST(DocumentKeyReader, KeyWithoutSubRecordsReadsAsUnset)
{
    const DocumentKey key;
    const DocumentKeyReader reader(key);

    EXPECT_EQ(reader.documentId(), INT_MIN);
    EXPECT_EQ(reader.userId(), INT_MIN);
    EXPECT_EQ(reader.ownerId(), INT_MIN);
    EXPECT_EQ(reader.userLastName(), "");
    EXPECT_EQ(reader.userDisplayName(), "");
    EXPECT_EQ(reader.userDisplayNameAlphabetical(), "");
    EXPECT_EQ(reader.ownerDisplayName(), "");
    EXPECT_EQ(reader.documentName(), "");
    EXPECT_EQ(reader.activeFrom(), "");
    EXPECT_EQ(reader.activeRegion(), "");
    EXPECT_EQ(reader.expirationDate(), "");
    EXPECT_EQ(reader.password(), "");
    EXPECT_EQ(reader.sessionDuration(), 0);
    EXPECT_EQ(reader.properties(), 0);
    EXPECT_FALSE(reader.active(DocumentKeyProxy::ActiveEnabled));
    EXPECT_FALSE(reader.activeDuringWeek());
    EXPECT_FALSE(reader.activeDuringYear());
    EXPECT_FALSE(reader.permission(DocumentKeyProxy::PermissionView));
    EXPECT_FALSE(reader.property(DocumentKeyProxy::PropertyNew));
    // These two ask for the lack of something, so a missing descriptor makes them true while the
    // bit getters above are false.
    EXPECT_TRUE(reader.noPermissions());
    EXPECT_TRUE(reader.inactive());
    EXPECT_FALSE(reader.documentRevisionValid());
    EXPECT_EQ(reader.activeHoursDisplay(), "");
    EXPECT_EQ(reader.sessionDurationDisplay(), "");
    EXPECT_EQ(reader.expirationDateDisplay(), "");
    EXPECT_EQ(reader.creationDateDisplay(), "");
    EXPECT_EQ(reader.documentRevisionDisplay(), "");
    // Comparing addresses shows that the reader hands back the very key it was built on and not a
    // copy, so the key has to outlive the reader.
    EXPECT_EQ(&static_cast<const DocumentKey&>(reader), &key);
}

// INT_MIN stands for a missing id, which leaves 0 free as a real one. A test for an unset id must
// therefore not compare with 0.
TEST(DocumentKeyReader, IdZeroIsAnOrdinaryId)
{
    DocumentKey key;
    key.mutable_document_key_document()->set_document_id(0);
    // Calling the mutable accessor creates the user record without an id, so this covers a record
    // that is present while its id is not.
    key.mutable_document_key_user();
    EXPECT_EQ(DocumentKeyReader(key).documentId(), 0);
    EXPECT_EQ(DocumentKeyReader(key).userId(), INT_MIN);
}

// One row holds the three name parts and the two texts formed from them: the plain order, and the
// last name first followed by a comma.
struct NameCase
{
    const char* name;
    const char* first;
    const char* middle;
    const char* last;
    const char* display;
    const char* alphabetical;
};

class DocumentKeyReaderNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DocumentKeyReaderNames, FormsTheHolderAndOwnerNames)
{
    const NameCase& c = GetParam();
    DocumentKey key;
    // Holder and owner get the same parts, so one pair of expected texts proves that both are
    // formed by the same rules.
    for (auto* user : {key.mutable_document_key_user(), key.mutable_document_key_owner()}) {
        user->set_user_first_name(c.first);
        user->set_user_middle_name(c.middle);
        user->set_user_last_name(c.last);
    }
    const DocumentKeyReader reader(key);

    EXPECT_EQ(reader.userDisplayName(), c.display);
    EXPECT_EQ(reader.userDisplayNameAlphabetical(), c.alphabetical);
    EXPECT_EQ(reader.ownerDisplayName(), c.display);
    EXPECT_EQ(reader.ownerDisplayNameAlphabetical(), c.alphabetical);
}

// The middle name is optional: with it empty, "Anna" and "Berg" give "Anna Berg" with a single
// space. First and last name are both required: if either is empty, both texts are empty, even
// though the other parts are there.
INSTANTIATE_TEST_SUITE_P(Names, DocumentKeyReaderNames,
    ::testing::Values(NameCase {"FirstAndLast", "Anna", "", "Berg", "Anna Berg", "Berg, Anna"},
        NameCase {"WithMiddle", "Anna", "K.", "Berg", "Anna K. Berg", "Berg, Anna K."},
        NameCase {"EmptyFirst", "", "K.", "Berg", "", ""}, NameCase {"EmptyLast", "Anna", "K.", "", "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A duration in seconds and the text expected for it.
struct DurationCase
{
    int seconds;
    const char* text;
};

TEST(DocumentKeyReader, SessionDurationDisplay)
{
    // Zero and negative durations show nothing. Whole hours are shown as hours, so 7200 gives "2
    // hours", while 5400 is no multiple of 3600 and stays "90 minutes". Seconds left over are cut
    // off and not rounded: 119 gives "1 minute" and 30 gives "0 minutes". Exactly one takes the
    // singular.
    const DurationCase cases[] = {
        {0, ""},
        {-5, ""},
        {30, "0 minutes"},
        {60, "1 minute"},
        {119, "1 minute"},
        {120, "2 minutes"},
        {3600, "1 hour"},
        {5400, "90 minutes"},
        {7200, "2 hours"},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        DocumentKey key;
        key.mutable_document_key_security_descriptor()->set_session_duration(c.seconds);
        EXPECT_EQ(DocumentKeyReader(key).sessionDurationDisplay(), c.text);
        // The raw value passes through unchanged, even for -5, where the display text is empty.
        EXPECT_EQ(DocumentKeyReader(key).sessionDuration(), c.seconds);
    }
}

// Start and end of the active hours as stored, and the range expected on display.
struct HoursCase
{
    const char* from;
    const char* to;
    const char* text;
};

TEST(DocumentKeyReader, ActiveHoursDisplay)
{
    // The 24-hour times become 12-hour ones without seconds: 00:15:00 turns into 12:15 AM, and
    // 23:59:59 into 11:59 PM without rounding up. The text is empty when either end is empty, and
    // also when both ends are midnight.
    const HoursCase cases[] = {
        {"09:00:00", "17:30:00", "09:00 AM - 05:30 PM"},
        {"00:15:00", "12:00:00", "12:15 AM - 12:00 PM"},
        {"13:30:00", "23:59:59", "01:30 PM - 11:59 PM"},
        {"00:00:00", "00:00:00", ""},
        {"09:00:00", "", ""},
        {"", "17:00:00", ""},
    };
    for (const HoursCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        DocumentKey key;
        key.mutable_document_key_security_descriptor()->set_active_from(c.from);
        key.mutable_document_key_security_descriptor()->set_active_to(c.to);
        // The region is set to show that it neither appears in the text nor shifts the hours:
        // 09:00:00 is still 09:00 AM.
        key.mutable_document_key_security_descriptor()->set_active_region("Europe/London");
        EXPECT_EQ(DocumentKeyReader(key).activeHoursDisplay(), c.text);
    }
}

TEST(GetFormattedTime, UnreadableTimeIsReportedAndDoesNotThrow)
{
    // The capture has to exist before the call, or the report would be missed.
    talvessa::test::LogCapture log;
    std::string text;
    // The assignment sits inside the macro so that one call serves both checks, that nothing is
    // thrown and what text comes back.
    EXPECT_NO_THROW(text = GetFormattedTime("nine o'clock"));
    EXPECT_EQ(text, "not-a-date-time");
    EXPECT_TRUE(log.contains("assertion failed for '!dateTime.is_not_a_date_time()'"));
}

// One row fills a security descriptor and states whether the key then counts as inactive and as
// without permissions.
struct WordCase
{
    const char* name;
    // Left null in the row without a descriptor. Calling an empty std::function throws, so the
    // test must look at noDescriptor before it calls this.
    std::function<void(qelt::data::SecurityDescriptor&)> fill;
    bool noDescriptor;
    bool inactive;
    bool noPermissions;
};

class DocumentKeyReaderWords : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(DocumentKeyReaderWords, InactiveAndNoPermissions)
{
    const WordCase& c = GetParam();
    DocumentKey key;
    if (!c.noDescriptor)
        c.fill(*key.mutable_document_key_security_descriptor());
    const DocumentKeyReader reader(key);
    EXPECT_EQ(reader.inactive(), c.inactive);
    EXPECT_EQ(reader.noPermissions(), c.noPermissions);
}

// In the active word bit 0 is the main switch, bits 1 to 12 are the months and bits 13 to 19 the
// weekdays. A key is active only if the switch, at least one month and at least one weekday are
// set together. The permission word is judged separately, so a key can be inactive and still hold
// permissions.
INSTANTIATE_TEST_SUITE_P(Words, DocumentKeyReaderWords,
    ::testing::Values(WordCase {"NoDescriptor", nullptr, true, true, true},
        WordCase {"EmptyDescriptor", [](auto&) {}, false, true, true},
        WordCase {"OnWithoutMonthOrWeekday",
            [](auto& d) {
                // Only the switch is on; with no month and no weekday the key stays inactive.
                d.set_active(1);
                d.set_permissions(1);
            },
            false, true, false},
        WordCase {"OnWithOneMonthAndOneWeekday",
            [](auto& d) {
                // Bits 0, 1 and 13, which make 0x2003: the switch, one month and one weekday, the
                // least that makes a key active.
                d.set_active(1 | 0x2 | 0x2000);
                d.set_permissions(1);
            },
            false, false, false},
        WordCase {"SwitchedOff",
            [](auto& d) {
                // Bits 1 to 19 are set and bit 0 is clear, so a full calendar does not help while
                // the switch is off.
                d.set_active(0xFFFFE);
                d.set_permissions(1);
            },
            false, true, false},
        WordCase {"NoWeekday",
            [](auto& d) {
                // Bits 0 to 12 are set: the switch and all months, but no weekday.
                d.set_active(0x1FFF);
                d.set_permissions(1);
            },
            false, true, false},
        WordCase {"PermissionsUnset", [](auto& d) { d.set_active(0xFFFFF); }, false, true, true},
        WordCase {"OnlyBit12Permission",
            [](auto& d) {
                d.set_active(0xFFFFF);
                // 0x1000 is bit 12, just above the bits that count as document permissions, so the
                // key has none although its word is not zero.
                d.set_permissions(0x1000);
            },
            false, true, true},
        WordCase {"PrintOnly",
            [](auto& d) {
                d.set_active(0xFFFFF);
                // 0x800 is bit 11, the print permission and the highest bit that counts; alone it
                // is enough.
                d.set_permissions(0x800);
            },
            false, false, false}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

// The presence of the word is looked at before the index. A missing word answers false for any
// index tried here, while a word that is set, even to 0, throws for an index of 32 or more.
TEST(DocumentKeyReader, BitIndexAboveThirtyOneThrowsOnlyWhenTheWordIsSet)
{
    const auto permission40 = static_cast<DocumentKeyProxy::Permission>(40);
    const auto active32 = static_cast<DocumentKeyProxy::Active>(32);
    const auto property32 = static_cast<DocumentKeyProxy::Property>(32);

    DocumentKey unset;
    // The descriptor is created but its words are left unset, so the false answers below depend on
    // the words and not on a missing descriptor.
    unset.mutable_document_key_security_descriptor();
    EXPECT_FALSE(DocumentKeyReader(unset).permission(permission40));
    EXPECT_FALSE(DocumentKeyReader(unset).active(active32));
    EXPECT_FALSE(DocumentKeyReader(unset).property(property32));

    DocumentKey set;
    // Zero is written on purpose: it makes the word present without setting a bit, which is all it
    // takes for the index to be checked.
    set.mutable_document_key_security_descriptor()->set_permissions(0);
    set.mutable_document_key_security_descriptor()->set_active(0);
    set.set_document_key_properties(0);
    EXPECT_THROW(DocumentKeyReader(set).permission(permission40), std::out_of_range);
    EXPECT_THROW(DocumentKeyReader(set).active(active32), std::out_of_range);
    EXPECT_THROW(DocumentKeyReader(set).property(property32), std::out_of_range);
    // 31 is the last index within a 32-bit word, so it gives an answer and does not throw.
    EXPECT_FALSE(DocumentKeyReader(set).permission(static_cast<DocumentKeyProxy::Permission>(31)));
}

// Gives each word its own bit pattern, so that a getter reading the wrong word or the wrong bit
// would be noticed.
TEST(DocumentKeyReader, BitGettersReadTheirWords)
{
    DocumentKey key;
    auto* descriptor = key.mutable_document_key_security_descriptor();
    // Bit 3 is March and bit 16 is Wednesday. The switch in bit 0 stays off, yet the checks for
    // week and year below are true: they ask only whether some weekday or some month is set.
    descriptor->set_active((1 << 3) | (1 << 16));
    descriptor->set_permissions(1 << 11);
    descriptor->set_audits(1 << 5);
    descriptor->set_expiration_action(1 << 2);
    key.set_document_key_properties(1);
    const DocumentKeyReader reader(key);

    EXPECT_TRUE(reader.activeDuringMarch());
    EXPECT_FALSE(reader.activeDuringApril());
    EXPECT_TRUE(reader.activeOnWednesday());
    EXPECT_FALSE(reader.activeOnTuesday());
    EXPECT_TRUE(reader.activeDuringWeek());
    EXPECT_TRUE(reader.activeDuringYear());
    EXPECT_TRUE(reader.permission(DocumentKeyProxy::PermissionPrint));
    EXPECT_FALSE(reader.permission(DocumentKeyProxy::PermissionView));
    EXPECT_TRUE(reader.audit(static_cast<DocumentKeyProxy::Audit>(5)));
    EXPECT_TRUE(reader.expirationAction(static_cast<DocumentKeyProxy::Action>(2)));
    EXPECT_TRUE(reader.property(DocumentKeyProxy::PropertyNew));
}

// The date 9999-12-31 in the revision field marks a key that is not tied to a particular revision,
// so the reader calls it not valid and shows neither text nor tool tip. Any change to this marker
// must be made wherever it is written or compared.
TEST(DocumentKeyReader, RevisionMarkerIsTheCurrentRevision)
{
    DocumentKey key;
    key.set_document_key_document_revision("9999-12-31 00:00:00");
    EXPECT_FALSE(DocumentKeyReader(key).documentRevisionValid());
    EXPECT_EQ(DocumentKeyReader(key).documentRevisionDisplay(), "");
    EXPECT_EQ(DocumentKeyReader(key).documentRevisionToolTip(), "");

    key.set_document_key_document_revision("2024-03-05 14:22:01");
    EXPECT_TRUE(DocumentKeyReader(key).documentRevisionValid());
    // Only a non-empty text is asked for, so the date format may change without breaking this
    // test.
    EXPECT_FALSE(DocumentKeyReader(key).documentRevisionDisplay().empty());
}

// An unreadable expiration date must not reach the user as text: the display is empty and the
// failure shows up in the log alone.
TEST(DocumentKeyReader, InvalidExpirationDateIsReportedAndDisplaysEmpty)
{
    talvessa::test::LogCapture log;
    DocumentKey key;
    key.mutable_document_key_security_descriptor()->set_expiration_date("not a date");
    EXPECT_EQ(DocumentKeyReader(key).expirationDateDisplay(), "");
    EXPECT_TRUE(log.contains("assertion failed for 'timestamp.isValid()'"));
}

// Builds the key that the equality cases start from. Each call returns a new message with the same
// content, so a case can change one copy and leave the other as it was.
DocumentKey FullKey()
{
    DocumentKey key;
    key.mutable_document_key_document()->set_document_id(7);
    key.mutable_document_key_document()->set_document_name("Plan");
    key.mutable_document_key_user()->set_user_id(3);
    key.mutable_document_key_user()->set_user_first_name("Anna");
    key.mutable_document_key_user()->set_user_middle_name("K.");
    key.mutable_document_key_user()->set_user_last_name("Berg");
    key.mutable_document_key_owner()->set_user_id(4);
    key.mutable_document_key_owner()->set_user_last_name("Owner");
    key.set_document_key_description("for review");
    key.set_document_key_properties(1);
    key.set_document_key_creation_date("2024-01-01 00:00:00");
    key.set_document_key_document_revision("9999-12-31 00:00:00");
    auto* d = key.mutable_document_key_security_descriptor();
    // All twenty bits in use are set, so a case can clear one that counts or add bit 20, which
    // does not.
    d->set_active(0xFFFFF);
    d->set_active_from("09:00:00");
    d->set_active_to("17:00:00");
    d->set_active_region("Europe/London");
    d->set_session_duration(3600);
    d->set_expiration_date("2030-01-01 00:00:00");
    // Set explicitly to the empty text, so that the password is present here and one case can
    // remove it.
    d->set_password("");
    // Bits 0 to 11, the full range of document permissions.
    d->set_permissions(0xFFF);
    d->set_audits(0);
    d->set_expiration_action(0);
    return key;
}

// One change to a full key, and whether the readers should still call the two keys equal.
struct KeyEqualityCase
{
    const char* name;
    std::function<void(DocumentKey&)> change;
    bool equal;
};

class DocumentKeyReaderEquality : public ::testing::TestWithParam<KeyEqualityCase>
{
};

// Both operators are checked on every row, so that neither can drift from the other.
TEST_P(DocumentKeyReaderEquality, ComparesWhatTheReaderSees)
{
    const KeyEqualityCase& c = GetParam();
    const DocumentKey left = FullKey();
    DocumentKey right = FullKey();
    c.change(right);
    EXPECT_EQ(DocumentKeyReader(left) == DocumentKeyReader(right), c.equal);
    EXPECT_EQ(DocumentKeyReader(left) != DocumentKeyReader(right), !c.equal);
}

// Equality covers the holder, the document, the restrictions and the revision. It leaves out the
// owner's name, properties, creation date, audits and expiration action. Bits outside the ranges
// in use are masked off: 0x1FFFFF adds only bit 20 to the active word and 0x1FFF only bit 12 to
// the permissions, so both stay equal. Clearing a bit in range does count: 0x7FFFF drops Saturday,
// bit 19, and 0x7FF drops bit 11. A missing password equals an empty one, since both read as empty
// text.
INSTANTIATE_TEST_SUITE_P(Changes, DocumentKeyReaderEquality,
    ::testing::Values(KeyEqualityCase {"Nothing", [](DocumentKey&) {}, true},
        KeyEqualityCase {"OwnerName",
            [](DocumentKey& k) { k.mutable_document_key_owner()->set_user_last_name("Other"); }, true},
        KeyEqualityCase {"Properties", [](DocumentKey& k) { k.set_document_key_properties(0); }, true},
        KeyEqualityCase {"CreationDate",
            [](DocumentKey& k) { k.set_document_key_creation_date("2025-01-01 00:00:00"); }, true},
        KeyEqualityCase {"Audits",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_audits(2); }, true},
        KeyEqualityCase {"ExpirationAction",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_expiration_action(1); },
            true},
        KeyEqualityCase {"ActiveBit20",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_active(0x1FFFFF); }, true},
        KeyEqualityCase {"PermissionBit12",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_permissions(0x1FFF); },
            true},
        KeyEqualityCase {"UnsetPasswordEqualsEmpty",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->clear_password_enum(); },
            true},
        KeyEqualityCase {"HolderMiddleName",
            [](DocumentKey& k) { k.mutable_document_key_user()->set_user_middle_name("L."); }, false},
        KeyEqualityCase {"DocumentName",
            [](DocumentKey& k) { k.mutable_document_key_document()->set_document_name("Other"); }, false},
        KeyEqualityCase {"ActiveSaturday",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_active(0x7FFFF); }, false},
        KeyEqualityCase {"Region",
            [](DocumentKey& k) {
                k.mutable_document_key_security_descriptor()->set_active_region("Europe/Paris");
            },
            false},
        KeyEqualityCase {"Duration",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_session_duration(60); },
            false},
        KeyEqualityCase {"Expiration",
            [](DocumentKey& k) {
                k.mutable_document_key_security_descriptor()->set_expiration_date("2031-01-01 00:00:00");
            },
            false},
        KeyEqualityCase {"PermissionBit11",
            [](DocumentKey& k) { k.mutable_document_key_security_descriptor()->set_permissions(0x7FF); },
            false},
        KeyEqualityCase {"Revision",
            [](DocumentKey& k) { k.set_document_key_document_revision("2024-03-05 14:22:01"); }, false}),
    [](const ::testing::TestParamInfo<KeyEqualityCase>& info) { return std::string(info.param.name); });

} // namespace
