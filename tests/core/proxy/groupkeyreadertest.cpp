/*
 * Checks what GroupKeyReader reports about a protobuf GroupKey. Each test fills a key in memory,
 * wraps it in a reader and compares the answers, from a wholly unset key to one with group, user
 * and creation date. The date test also captures the log, because an unreadable date shows up
 * there and not as an exception. The last test compares pairs of readers to pin down which fields
 * count towards equality.
 */
#include "core/proxy/groupkeyreader.h"

#include "support/logcapture.h"

#include "groupkey3.pb.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using qelt::data::GroupKey;

TEST(GroupKeyReader, KeyWithoutGroupOrUser)
{
    const GroupKey key;
    const GroupKeyReader reader(key);
    // An absent id reads as INT_MIN, which keeps it apart from a stored id of 0.
    EXPECT_EQ(reader.groupId(), INT_MIN);
    EXPECT_EQ(reader.groupName(), "");
    EXPECT_EQ(reader.userId(), INT_MIN);
    EXPECT_EQ(reader.userDisplayName(), "");
    EXPECT_EQ(reader.description(), "");
    EXPECT_EQ(reader.creationDateDisplay(), "");
    // Compares addresses, not contents: the reader must refer to the caller's own key, so that key
    // has to outlive it.
    EXPECT_EQ(&static_cast<const GroupKey&>(reader), &key);
}

TEST(GroupKeyReader, ReadsGroupAndHolder)
{
    GroupKey key;
    key.mutable_group_key_group()->set_group_id(12);
    key.mutable_group_key_group()->set_group_name("Sales");
    // A user id of 0 that was set must come back as 0, not as the INT_MIN of a missing user.
    key.mutable_group_key_user()->set_user_id(0);
    key.mutable_group_key_user()->set_user_first_name("Anna");
    key.mutable_group_key_user()->set_user_last_name("Berg");
    const GroupKeyReader reader(key);
    EXPECT_EQ(reader.groupId(), 12);
    EXPECT_EQ(reader.groupName(), "Sales");
    EXPECT_EQ(reader.userId(), 0);
    EXPECT_EQ(reader.userDisplayName(), "Anna Berg");
    EXPECT_EQ(reader.userDisplayNameAlphabetical(), "Berg, Anna");
}

struct DateCase
{
    const char* stored;
    const char* shown;
    // Tells apart the two ways to get an empty result: an empty stored date is silent, an
    // unreadable one such as 30 February leaves a log entry.
    bool reported;
};

// Only the date part is shown, with no zone conversion.
TEST(GroupKeyReader, CreationDateDisplayShowsTheDatePart)
{
    // In the first row, rounding up the last microsecond would give 2024-03-06; the slash form
    // with a month name must come out in the same year-month-day layout.
    const DateCase cases[] = {
        {"2024-03-05 23:59:59.999999", "2024-03-05", false},
        {"2024-03-05 10:11:12.123456", "2024-03-05", false},
        {"2024/Mar/05", "2024-03-05", false},
        {"", "", false},
        {"2024-02-30 00:00:00", "", true},
        {"yesterday", "", true},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Created anew for each row and before the date is read, so an entry counts only for the
        // row that caused it.
        talvessa::test::LogCapture log;
        GroupKey key;
        key.set_group_key_creation_date(c.stored);
        std::string shown;
        EXPECT_NO_THROW(shown = GroupKeyReader(key).creationDateDisplay());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(!log.aceTexts().isEmpty(), c.reported);
    }
}

TEST(GroupKeyReader, EqualityIgnoresDateAndDescriptor)
{
    GroupKey left;
    left.mutable_group_key_group()->set_group_id(12);
    left.mutable_group_key_user()->set_user_first_name("Anna");
    left.mutable_group_key_user()->set_user_middle_name("K.");
    left.mutable_group_key_user()->set_user_last_name("Berg");
    left.set_group_key_creation_date("2024-01-01 00:00:00");

    GroupKey right = left;
    right.set_group_key_creation_date("2025-01-01 00:00:00");
    right.mutable_group_key_security_descriptor()->set_active(1);
    right.set_group_key_properties(1);
    EXPECT_TRUE(GroupKeyReader(left) == GroupKeyReader(right));

    right.mutable_group_key_user()->set_user_middle_name("L.");
    EXPECT_TRUE(GroupKeyReader(left) != GroupKeyReader(right));

    // Starting again from left undoes the middle name change, so the group name alone differs; the
    // shared group id 12 is not enough for equality.
    right = left;
    right.mutable_group_key_group()->set_group_name("Other");
    EXPECT_FALSE(GroupKeyReader(left) == GroupKeyReader(right));
}

} // namespace
