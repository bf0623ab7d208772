/*
 * Checks the names, validity, ids and dates that UserReader derives from a User message. Names run
 * as a parameterised suite, validity as a table that alters one field of a complete user at a
 * time, and the last test takes a single message through successive states. Each check constructs
 * its reader after the message has been brought into the state to be tested.
 */
#include "core/proxy/userreader.h"

#include "user3.pb.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

namespace {

using qelt::data::User;

struct NameCase
{
    const char* name;
    // nullopt leaves the field unset, while an empty string sets it to empty text. For the middle
    // name this decides the spacing: set but empty gives "Anna  Smith" with two spaces, unset
    // gives "Anna Smith" with one.
    std::optional<std::string> first;
    std::optional<std::string> middle;
    std::optional<std::string> last;
    const char* display;
    const char* alphabetical;
};

class UserReaderNames : public ::testing::TestWithParam<NameCase>
{
};

// The user reader tests whether each name is present, not whether it is empty.
TEST_P(UserReaderNames, DependOnPresence)
{
    const NameCase& c = GetParam();
    User user;
    if (c.first)
        user.set_user_first_name(*c.first);
    if (c.middle)
        user.set_user_middle_name(*c.middle);
    if (c.last)
        user.set_user_last_name(*c.last);
    EXPECT_EQ(UserReader(user).displayName(), c.display);
    EXPECT_EQ(UserReader(user).displayNameAlphabetical(), c.alphabetical);
}

// Without a first or a last name both forms are empty, even if the other names are there. A first
// name that is present but empty still brings its separator, giving " Smith" and "Smith, ".
INSTANTIATE_TEST_SUITE_P(Names, UserReaderNames,
    ::testing::Values(
        NameCase {"MiddlePresentAndEmpty", "Anna", std::string(), "Smith", "Anna  Smith", "Smith, Anna "},
        NameCase {"MiddleAbsent", "Anna", std::nullopt, "Smith", "Anna Smith", "Smith, Anna"},
        NameCase {"MiddlePresent", "Anna", "Maria", "Smith", "Anna Maria Smith", "Smith, Anna Maria"},
        NameCase {"FirstAbsent", std::nullopt, "Maria", "Smith", "", ""},
        NameCase {"LastAbsent", "Anna", std::nullopt, std::nullopt, "", ""},
        NameCase {"FirstPresentAndEmpty", std::string(), std::nullopt, "Smith", " Smith", "Smith, "}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// The starting point for the validity rows. It has no middle name and no creation date, and the
// "Complete" row shows that a user is valid without them.
User ValidUser()
{
    User user;
    user.set_user_id(3);
    user.set_user_group_id(1);
    user.set_user_first_name("Anna");
    user.set_user_last_name("Smith");
    return user;
}

struct ValidityCase
{
    const char* name;
    std::function<void(User&)> change;
    bool valid;
};

TEST(UserReader, IsValid)
{
    // INT_MIN stands for null here: an id set to it is as invalid as an absent one, whereas 0 is
    // an ordinary id.
    const ValidityCase cases[] = {
        {"Complete", [](User&) {}, true},
        {"IdZero", [](User& u) { u.set_user_id(0); }, true},
        {"GroupAbsent", [](User& u) { u.clear_user_group_id_enum(); }, false},
        {"IdAbsent", [](User& u) { u.clear_user_id_enum(); }, false},
        {"IdNull", [](User& u) { u.set_user_id(INT_MIN); }, false},
        {"GroupNull", [](User& u) { u.set_user_group_id(INT_MIN); }, false},
        {"LastNameEmpty", [](User& u) { u.set_user_last_name(""); }, false},
        {"FirstNameAbsent", [](User& u) { u.clear_user_first_name_enum(); }, false},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.name);
        User user = ValidUser();
        // Works on a new ValidUser() in each round, so one row's change cannot leak into the next.
        c.change(user);
        EXPECT_EQ(UserReader(user).isValid(), c.valid);
    }
}

TEST(UserReader, IdsAndDates)
{
    User user;
    // An unset id reads as INT_MIN and not as protobuf's default 0, which keeps it apart from the
    // real id 0 set below.
    EXPECT_EQ(UserReader(user).id(), INT_MIN);
    EXPECT_EQ(UserReader(user).groupId(), INT_MIN);
    EXPECT_EQ(UserReader(user).creationDate(), "");
    user.set_user_id(0);
    EXPECT_EQ(UserReader(user).id(), 0);

    // creationDate() drops the separators, puts a T between date and time and appends Z, leaving
    // the digits as they are. Text that is not a date gives an empty string in both forms.
    user.set_user_creation_date("2024-03-05 14:22:01");
    EXPECT_EQ(UserReader(user).creationDate(), "20240305T142201Z");
    EXPECT_EQ(UserReader(user).creationDateDisplay(), "2024-03-05 14:22:01");
    user.set_user_creation_date("never");
    EXPECT_EQ(UserReader(user).creationDate(), "");
    EXPECT_EQ(UserReader(user).creationDateDisplay(), "");
    // The conversion yields the caller's own message, not a copy, so the message must outlive the
    // reader.
    EXPECT_EQ(&static_cast<const User&>(UserReader(user)), &user);
}

} // namespace
