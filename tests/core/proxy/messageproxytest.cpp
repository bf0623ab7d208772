#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "core/proxy/messagewriter.h"

#include "core/lib/timezonedatabase.h"
#include "database/lib/dbtimestamp.h"

#include "message3.pb.h"
#include "user3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using qelt::data::Message;

struct SideCase
{
    const char* name;
    std::optional<bool> recipient;
    std::optional<int> ownerFolder;
    std::optional<int> recipientFolder;
    int folderId;
};

class MessageSides : public ::testing::TestWithParam<SideCase>
{
};

TEST_P(MessageSides, FolderIsTheViewingUsersFolder)
{
    const SideCase& c = GetParam();
    Message message;
    if (c.recipient)
        message.set_message_user_is_recipient(*c.recipient);
    if (c.ownerFolder)
        message.set_message_folder_id(*c.ownerFolder);
    if (c.recipientFolder)
        message.set_message_user_message_folder_id(*c.recipientFolder);
    EXPECT_EQ(MessageReader(message).folderId(), c.folderId);
    EXPECT_EQ(MessageReader(message).messageUserIsSender(), !c.recipient.value_or(false));
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageSides,
    ::testing::Values(SideCase {"RecipientsRow", true, 5, 17, 17}, SideCase {"FlagFalse", false, 5, 17, 5},
        SideCase {"FlagAbsent", std::nullopt, 5, 17, 5},
        SideCase {"RecipientWithoutFolder", true, 5, std::nullopt, 0},
        SideCase {"OwnerWithoutFolder", false, std::nullopt, 17, 0}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

TEST(MessageReader, UnsetFields)
{
    const Message message;
    const MessageReader reader(message);
    EXPECT_EQ(reader.id(), INT_MIN);
    EXPECT_EQ(reader.userId(), INT_MIN);
    EXPECT_EQ(reader.parentId(), INT_MIN);
    EXPECT_EQ(reader.parentRelation(), -1);
    EXPECT_EQ(reader.subject(), "");
    EXPECT_EQ(reader.creationDate(), "");
    EXPECT_EQ(reader.modificationDateDisplay(), "");
    EXPECT_EQ(reader.permissions(), 0);
    for (int bit = 0; bit < 32; ++bit)
        EXPECT_FALSE(reader.permission(static_cast<MessageProxy::Permission>(bit)));
    EXPECT_THROW(reader.permission(static_cast<MessageProxy::Permission>(32)), std::out_of_range);
    EXPECT_EQ(reader.sender().ByteSizeLong(), 0u);
    EXPECT_EQ(reader.senderFolderId(), INT_MIN);
    EXPECT_EQ(reader.senderMessageFolderId(), INT_MIN);
    EXPECT_EQ(reader.recipientMessageFolderId(), INT_MIN);
    EXPECT_EQ(reader.senderDisplayName(), "");
    EXPECT_TRUE(reader.isValid());
    EXPECT_EQ(&static_cast<const Message&>(reader), &message);
}

TEST(MessageReader, ParentRelationNoneIsZero)
{
    Message message;
    message.set_message_parent_relation(qelt::data::Message::PARENT_RELATION_NONE);
    EXPECT_EQ(MessageReader(message).parentRelation(), 0);
}

struct NameCase
{
    const char* first;
    const char* middle;
    const char* last;
    const char* display;
    const char* alphabetical;
};

TEST(MessageReader, SenderAndRecipientNamesTestForEmptyNames)
{
    const NameCase cases[] = {
        {"Anna", "", "Smith", "Anna Smith", "Smith, Anna"},
        {"Anna", "Maria", "Smith", "Anna Maria Smith", "Smith, Anna Maria"},
        {"", "Maria", "Smith", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.display);
        Message message;
        for (auto* user : {message.mutable_message_sender(), message.mutable_message_recipient()}) {
            user->set_user_first_name(c.first);
            user->set_user_middle_name(c.middle);
            user->set_user_last_name(c.last);
        }
        const MessageReader reader(message);
        EXPECT_EQ(reader.senderDisplayName(), c.display);
        EXPECT_EQ(reader.senderDisplayNameAlphabetical(), c.alphabetical);
        EXPECT_EQ(reader.recipientDisplayName(), c.display);
        EXPECT_EQ(reader.recipientDisplayNameAlphabetical(), c.alphabetical);
    }
}

struct DateCase
{
    const char* stored;
    const char* iso;
    const char* display;
};

TEST(MessageReader, DatesAreUtcTexts)
{
    const DateCase cases[] = {
        {"9999-12-31 00:00:00", "99991231T000000Z", "9999-12-31 00:00:00"},
        {"2024-03-05 14:22:01.25", "20240305T142201.250000Z", "2024-03-05 14:22:01.250000"},
        {"1400-01-01 00:00:00", "14000101T000000Z", "1400-01-01 00:00:00"},
        {"yesterday", "", ""},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Message message;
        message.set_message_creation_date(c.stored);
        message.set_message_modification_date(c.stored);
        const MessageReader reader(message);
        EXPECT_EQ(reader.creationDate(), c.iso);
        EXPECT_EQ(reader.modificationDate(), c.iso);
        EXPECT_EQ(reader.creationDateDisplay(), c.display);
        EXPECT_EQ(reader.modificationDateDisplay(), c.display);
    }
}

TEST(MessageReader, IsValidWhenNoIdIsNull)
{
    const std::function<void(Message&)> nulls[] = {
        [](Message& m) { m.set_message_id(INT_MIN); },
        [](Message& m) { m.set_message_parent_id(INT_MIN); },
        [](Message& m) { m.set_message_user_id(INT_MIN); },
    };
    for (const auto& setNull : nulls) {
        Message message;
        message.set_message_id(1);
        message.set_message_parent_id(INT_MIN + 1);
        message.set_message_user_id(2);
        EXPECT_TRUE(MessageReader(message).isValid());
        setNull(message);
        EXPECT_FALSE(MessageReader(message).isValid());
    }
}

class MessageWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { TimeZoneDatabase::instance()->setDefaultTimeZone("Europe/London"); }
};

TEST_F(MessageWriterTest, CompletesAnEmptyMessage)
{
    const auto before = boost::posix_time::microsec_clock::universal_time();
    Message message;
    MessageWriter writer(message);
    const auto after = boost::posix_time::microsec_clock::universal_time();
    const MessageReader reader(message);

    EXPECT_EQ(reader.id(), INT_MIN);
    EXPECT_EQ(reader.userId(), INT_MIN);
    EXPECT_EQ(message.message_folder_id(), INT_MIN);
    EXPECT_FALSE(message.has_message_user_message_folder_id());
    EXPECT_EQ(reader.parentId(), INT_MIN + 1);
    EXPECT_EQ(reader.parentRelation(), 0);
    EXPECT_TRUE(message.has_message_subject());
    EXPECT_TRUE(message.has_message_description());
    EXPECT_TRUE(message.has_message_body());
    EXPECT_TRUE(message.has_message_body_format());
    EXPECT_EQ(reader.permissions(), 0);
    for (const std::string& text : {message.message_creation_date(), message.message_modification_date()}) {
        const DbTimestamp stamp(text);
        ASSERT_TRUE(stamp.isValid()) << text;
        EXPECT_GE(stamp.toPosixTime(), before);
        EXPECT_LE(stamp.toPosixTime(), after);
    }
    const auto& d = message.message_security_descriptor();
    EXPECT_EQ(d.active(), 1);
    EXPECT_EQ(d.active_region(), "Europe/London");
    EXPECT_EQ(d.active_from(), "00:00:00");
    EXPECT_EQ(d.active_to(), "00:00:00");
    EXPECT_EQ(d.expiration_date(), "9999-12-31 00:00:00");
    EXPECT_TRUE(d.has_audits());
    EXPECT_TRUE(d.has_password());
    EXPECT_TRUE(d.has_session_duration());
    EXPECT_TRUE(d.has_expiration_action());
    EXPECT_FALSE(message.has_message_sender());
    EXPECT_FALSE(message.has_message_recipient());
    EXPECT_FALSE(message.has_message_user_is_recipient());
}

TEST_F(MessageWriterTest, KeepsWhatIsPresent)
{
    Message message;
    message.set_message_subject("");
    message.mutable_message_security_descriptor()->set_permissions(0x181);
    message.mutable_message_security_descriptor()->set_active_region("");
    MessageWriter writer(message);
    EXPECT_EQ(message.message_subject(), "");
    EXPECT_EQ(message.message_security_descriptor().permissions(), 0x181);
    EXPECT_EQ(message.message_security_descriptor().active_region(), "");
}

struct FolderFillCase
{
    const char* name;
    std::function<void(Message&)> prepare;
    std::optional<int> ownerFolder;
    std::optional<int> recipientFolder;
};

TEST_F(MessageWriterTest, FillsTheFolderOfTheRowsSideOnlyWhenBothAreAbsent)
{
    const FolderFillCase cases[] = {
        {"RecipientsRow", [](Message& m) { m.set_message_user_is_recipient(true); }, std::nullopt, INT_MIN},
        {"OwnersMessage", [](Message&) {}, INT_MIN, std::nullopt},
        {"RecipientFolderPresent", [](Message& m) { m.set_message_user_message_folder_id(17); }, std::nullopt,
            17},
        {"OwnerFolderPresentOnRecipientsRow",
            [](Message& m) {
                m.set_message_user_is_recipient(true);
                m.set_message_folder_id(5);
            },
            5, std::nullopt},
    };
    for (const FolderFillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Message message;
        c.prepare(message);
        MessageWriter writer(message);
        ASSERT_EQ(message.has_message_folder_id(), c.ownerFolder.has_value());
        if (c.ownerFolder) {
            EXPECT_EQ(message.message_folder_id(), *c.ownerFolder);
        }
        ASSERT_EQ(message.has_message_user_message_folder_id(), c.recipientFolder.has_value());
        if (c.recipientFolder) {
            EXPECT_EQ(message.message_user_message_folder_id(), *c.recipientFolder);
        }
    }
}

TEST_F(MessageWriterTest, SenderBecomesTheUserAndOwnerOnlyWhenUnset)
{
    qelt::data::User user;
    user.set_user_id(7);
    user.set_user_last_name("Smith");

    Message fresh;
    MessageWriter(fresh, user);
    EXPECT_EQ(fresh.message_user_id(), 7);
    EXPECT_EQ(fresh.message_sender().user_last_name(), "Smith");

    Message owned;
    owned.set_message_user_id(42);
    owned.mutable_message_sender()->set_user_first_name("Old");
    MessageWriter(owned, user);
    EXPECT_EQ(owned.message_user_id(), 42);
    EXPECT_FALSE(owned.message_sender().has_user_first_name());
    EXPECT_EQ(owned.message_sender().user_id(), 7);

    Message anonymous;
    MessageWriter(anonymous, qelt::data::User());
    EXPECT_EQ(anonymous.message_user_id(), 0);
}

TEST_F(MessageWriterTest, SetFolderIdFollowsTheSide)
{
    Message own;
    own.set_message_folder_id(1);
    MessageWriter(own).setFolderId(9);
    EXPECT_EQ(own.message_folder_id(), 9);

    Message received;
    received.set_message_user_is_recipient(true);
    received.set_message_user_message_folder_id(1);
    MessageWriter(received).setFolderId(9);
    EXPECT_EQ(received.message_user_message_folder_id(), 9);
    EXPECT_FALSE(received.has_message_folder_id());
}

TEST_F(MessageWriterTest, PermissionBitsKeepTheOthers)
{
    Message message;
    MessageWriter writer(message);
    writer.setPermissions(0x181);
    writer.setPermission(MessageProxy::PermissionForward, true);
    writer.setPermission(MessageProxy::PermissionView, false);
    EXPECT_EQ(message.message_security_descriptor().permissions(), 0x580);
    EXPECT_THROW(writer.setPermission(static_cast<MessageProxy::Permission>(32), true), std::out_of_range);
    EXPECT_EQ(message.message_security_descriptor().permissions(), 0x580);

    writer.setActive(false);
    EXPECT_EQ(message.message_security_descriptor().active(), 0);
}

TEST_F(MessageWriterTest, AssignmentReplacesTheRecord)
{
    Message source;
    source.set_message_subject("hello");
    Message target;
    MessageWriter writer(target);
    writer = MessageReader(source);
    EXPECT_EQ(target.SerializeAsString(), source.SerializeAsString());
    writer.setSubject("RE: hello");
    EXPECT_EQ(source.message_subject(), "hello");
}

// The received copy and its unread mark, as every window reads them: a record is a received copy
// only when it says so, and it is unread only then and with bit 0 of the row's word set; marking
// it read clears that bit and keeps every other bit the server set.
TEST(MessageFlags, AReceivedCopyIsUnreadByBitZeroOfItsRowAlone)
{
    struct Case
    {
        const char* name;
        std::optional<bool> recipient;
        std::optional<int> properties;
        bool received;
        bool unread;
        int markedRead; // the row's word once marked read
    };
    const Case cases[] = {
        {"OwnMessage", std::nullopt, 1, false, false, 0},
        {"OwnMessageSaidSo", false, 1, false, false, 0},
        {"ReceivedWithoutWord", true, std::nullopt, true, false, 0},
        {"ReceivedRead", true, 2, true, false, 2},
        {"ReceivedUnread", true, 1, true, true, 0},
        {"ReceivedUnreadWithOtherBits", true, 3, true, true, 2},
        {"ReceivedUnreadAllBits", true, -1, true, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message message;
        if (c.recipient)
            message.set_message_user_is_recipient(*c.recipient);
        if (c.properties)
            message.set_message_user_properties(*c.properties);
        EXPECT_EQ(messageflags::Received(message), c.received);
        EXPECT_EQ(MessageReader(message).messageUserIsRecipient(), c.received);
        EXPECT_EQ(messageflags::Unread(message), c.unread);
        EXPECT_EQ(messageflags::MarkedRead(message.message_user_properties()), c.markedRead);
        EXPECT_FALSE(
            messageflags::HasUnreadMark(messageflags::MarkedRead(message.message_user_properties())));
    }
}

} // namespace
