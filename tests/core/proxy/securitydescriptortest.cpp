/*
 * Checks what constructing a SecurityDescriptorWriter does to a SecurityDescriptor message, and
 * when two such messages count as equal. One parameterised suite constructs a writer and then
 * inspects the message itself, a single test reads a granted descriptor back through
 * DocumentKeyReader, and a second parameterised suite builds pairs of messages with small
 * functions and compares them. The writer changes the message it is handed, so its effect shows
 * there as soon as the constructor returns. The cases share no state: each starts from newly built
 * messages.
 */
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/securitydescriptorwriter.h"

#include "documentkey3.pb.h"
#include "securitydescriptor3.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using qelt::data::SecurityDescriptor;

// In the three expected values at the end, nullopt demands that the field is unset, which is not
// the same as zero: the Denied row wants active set to 0, the None row wants no active at all.
struct FillCase
{
    const char* name;
    // Held as an int and cast in the test, so that a row can also pass 3, which takes neither the
    // granted nor the denied values.
    int initialization;
    // Put into active before the writer is constructed, to tell an initialization that overwrites
    // the field from one that leaves it alone.
    std::optional<int> activeBefore;
    bool commonFieldsSet;
    std::optional<int> active;
    std::optional<int> permissions;
    std::optional<std::string> expirationDate;
};

class SecurityDescriptorFill : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(SecurityDescriptorFill, WritesTheDefaultsOfItsInitialization)
{
    const FillCase& c = GetParam();
    SecurityDescriptor descriptor;
    if (c.activeBefore)
        descriptor.set_active(*c.activeBefore);

    // The constructor alone does the filling; nothing is called on the writer afterwards.
    SecurityDescriptorWriter writer(
        descriptor, static_cast<SecurityDescriptorProxy::Initialization>(c.initialization));

    // Presence is checked apart from the value because the getter of an unset field returns its
    // default: active_region() would read "" whether or not the writer had set it.
    EXPECT_EQ(descriptor.has_active_region(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_active_from(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_active_to(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_audits(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_password(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_session_duration(), c.commonFieldsSet);
    EXPECT_EQ(descriptor.has_expiration_action(), c.commonFieldsSet);
    if (c.commonFieldsSet) {
        EXPECT_EQ(descriptor.active_region(), "");
        EXPECT_EQ(descriptor.active_from(), "00:00:00");
        EXPECT_EQ(descriptor.active_to(), "00:00:00");
        EXPECT_EQ(descriptor.audits(), 0);
        EXPECT_EQ(descriptor.password(), "");
        EXPECT_EQ(descriptor.session_duration(), 0);
        EXPECT_EQ(descriptor.expiration_action(), 0);
    }

    // A wrong presence ends the test here, since the value check below would then only compare
    // against a default.
    ASSERT_EQ(descriptor.has_active(), c.active.has_value());
    if (c.active) {
        EXPECT_EQ(descriptor.active(), *c.active);
    }
    ASSERT_EQ(descriptor.has_permissions(), c.permissions.has_value());
    if (c.permissions) {
        EXPECT_EQ(descriptor.permissions(), *c.permissions);
    }
    ASSERT_EQ(descriptor.has_expiration_date(), c.expirationDate.has_value());
    if (c.expirationDate) {
        EXPECT_EQ(descriptor.expiration_date(), *c.expirationDate);
    }
}

// Initialization 1 replaces an earlier active of 5 with 0xFFFF, whereas 0 and 3 leave the 5 in
// place. With 3 the common fields are still written, but permissions and the expiration date stay
// unset. The closing lambda turns the row's name into the test's name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Initializations, SecurityDescriptorFill,
    ::testing::Values(FillCase {"None", 0, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
        FillCase {"NoneKeepsWhatIsThere", 0, 5, false, 5, std::nullopt, std::nullopt},
        FillCase {"Granted", 1, std::nullopt, true, 0xFFFF, 0xFFFF, std::string("9999-12-31 00:00:00")},
        FillCase {"GrantedReplacesActive", 1, 5, true, 0xFFFF, 0xFFFF, std::string("9999-12-31 00:00:00")},
        FillCase {"Denied", 2, std::nullopt, true, 0, 0, std::string("1400-01-01 00:00:00")},
        FillCase {"OtherValueFillsOnlyTheCommonFields", 3, 5, true, 5, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Granted writes 0xFFFF into active, and that does not cover the whole week: the reader reports
// Wednesday to Saturday as not active, although the key as a whole is not inactive.
TEST(SecurityDescriptorFillThroughAKeyReader, GrantedIsActiveOnSundayToTuesdayOnly)
{
    qelt::data::DocumentKey key;
    // The mutable accessor creates the nested descriptor inside the key and returns that very
    // object, so the writer fills the key itself. This has to happen before the reader is used.
    SecurityDescriptorWriter writer(
        *key.mutable_document_key_security_descriptor(), SecurityDescriptorProxy::InitializeGranted);
    const DocumentKeyReader reader(key);

    EXPECT_TRUE(reader.activeOnSunday());
    EXPECT_TRUE(reader.activeOnMonday());
    EXPECT_TRUE(reader.activeOnTuesday());
    EXPECT_FALSE(reader.activeOnWednesday());
    EXPECT_FALSE(reader.activeOnThursday());
    EXPECT_FALSE(reader.activeOnFriday());
    EXPECT_FALSE(reader.activeOnSaturday());
    EXPECT_TRUE(reader.activeDuringYear());
    EXPECT_FALSE(reader.inactive());
}

struct EqualityCase
{
    const char* name;
    // Both functions are called without a check, and calling an empty std::function throws, so a
    // side that should stay untouched is given Nothing.
    std::function<void(SecurityDescriptor&)> left;
    std::function<void(SecurityDescriptor&)> right;
    bool equal;
};

class SecurityDescriptorEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(SecurityDescriptorEquality, ComparesTheTenFieldsWithUnsetAsDefault)
{
    const EqualityCase& c = GetParam();
    SecurityDescriptor left;
    SecurityDescriptor right;
    c.left(left);
    c.right(right);

    // The negated and the swapped comparison are checked too, so the two operators have to agree
    // and equality has to be symmetric.
    EXPECT_EQ(left == right, c.equal);
    EXPECT_EQ(left != right, !c.equal);
    EXPECT_EQ(right == left, c.equal);
}

void Nothing(SecurityDescriptor&)
{ }

// An unset field equals one set to its default, but texts are compared character by character:
// "09:00" differs from "09:00:00", and "ABC" from "abc". Filling with 3 makes a descriptor differ
// from an empty one because active_from becomes "00:00:00" while the unset field reads as "".
INSTANTIATE_TEST_SUITE_P(Pairs, SecurityDescriptorEquality,
    ::testing::Values(EqualityCase {"BothEmpty", Nothing, Nothing, true},
        EqualityCase {"UnsetAuditsEqualsZero", Nothing, [](SecurityDescriptor& d) { d.set_audits(0); }, true},
        EqualityCase {"UnsetRegionEqualsEmptyText", Nothing,
            [](SecurityDescriptor& d) { d.set_active_region(""); }, true},
        EqualityCase {"ExpirationActionDiffers", Nothing,
            [](SecurityDescriptor& d) { d.set_expiration_action(1); }, false},
        EqualityCase {"EmptyAgainstFilledWithThree", Nothing,
            [](SecurityDescriptor& d) {
                // The writer is gone when the lambda returns, but the values it wrote stay in d.
                SecurityDescriptorWriter writer(d, static_cast<SecurityDescriptorProxy::Initialization>(3));
            },
            false},
        EqualityCase {"TimesAreNotNormalised", [](SecurityDescriptor& d) { d.set_active_from("09:00"); },
            [](SecurityDescriptor& d) { d.set_active_from("09:00:00"); }, false},
        EqualityCase {"PasswordCaseCounts", [](SecurityDescriptor& d) { d.set_password("ABC"); },
            [](SecurityDescriptor& d) { d.set_password("abc"); }, false},
        EqualityCase {"GrantedAgainstGranted",
            [](SecurityDescriptor& d) {
                SecurityDescriptorWriter w(d, SecurityDescriptorProxy::InitializeGranted);
            },
            [](SecurityDescriptor& d) {
                SecurityDescriptorWriter w(d, SecurityDescriptorProxy::InitializeGranted);
            },
            true},
        EqualityCase {"GrantedAgainstDenied",
            [](SecurityDescriptor& d) {
                SecurityDescriptorWriter w(d, SecurityDescriptorProxy::InitializeGranted);
            },
            [](SecurityDescriptor& d) {
                SecurityDescriptorWriter w(d, SecurityDescriptorProxy::InitializeDenied);
            },
            false},
        EqualityCase {"EachNumberCounts", [](SecurityDescriptor& d) { d.set_session_duration(60); },
            [](SecurityDescriptor& d) { d.set_session_duration(120); }, false}),
    [](const ::testing::TestParamInfo<EqualityCase>& info) { return std::string(info.param.name); });

} // namespace
