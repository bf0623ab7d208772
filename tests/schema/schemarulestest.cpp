// Rules that the whole schema follows, checked over the generated descriptor pool: the server
// speaks the same schema, so names, numbers, types and presence are a wire contract.

#include "schemapool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace gp = google::protobuf;
using talvessa::test::schemaFiles;
using talvessa::test::schemaMessages;

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // compare() shortens the range to the text's end, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size is tested first: with a shorter text the unsigned subtraction would wrap round and
    // compare() would throw out_of_range.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The field numbers of a message in declaration order: 1000, 1010, ... unless listed here.
std::vector<int> expectedNumbers(const gp::Descriptor* message)
{
    // These messages leave the regular pattern, so their numbers are spelled out in full. That
    // also fixes how many fields they have, which the computed lists below cannot do because they
    // take the count from the message itself.
    static const std::map<std::string, std::vector<int>> listed = {
        {"DocumentKeys", {10}},
        {"OpenFolderKeyRequest", {10}},
        {"InsertDocumentKeyReply", {1000, 1020, 1030}},
        {"SelectDocumentWebpageRequest", {1000, 1020}},
    };
    static const std::set<std::string> startAt1010 = {"SelectMessageFolderReply",
        "SelectMessageFolderRequest", "SelectMessageReply", "SelectMessageRequest"};

    const auto it = listed.find(message->name());
    if (it != listed.end())
        return it->second;
    std::vector<int> numbers;
    // A message with three fields is expected to have 1000, 1010, 1020, or 1010, 1020, 1030 when
    // it is in the second list.
    const int first = startAt1010.count(message->name()) ? 1010 : 1000;
    for (int i = 0; i < message->field_count(); ++i)
        numbers.push_back(first + 10 * i);
    // The loop gave one multiple of ten per field, which is one too many because 1135 lies off the
    // grid. With 16 fields it ends at 1150; that is dropped, and 1135 goes in before 1140, giving
    // 1130, 1135, 1140 at the end.
    if (message->name() == "Message" && !numbers.empty()) {
        // message_recipient, 1135, is declared between the fields numbered 1130 and 1140.
        numbers.pop_back();
        // Were 1140 absent, find() would return end() and 1135 would be appended, so the
        // comparison in the test would still show a difference.
        numbers.insert(std::find(numbers.begin(), numbers.end(), 1140), 1135);
    }
    return numbers;
}

TEST(SchemaRules, OneMessagePerFileNamedAfterIt)
{
    const std::vector<const gp::FileDescriptor*> files = schemaFiles();
    // The totals are fixed on purpose: adding or removing a schema file has to be accompanied by a
    // change here and, for the four families, in the counts at the end.
    EXPECT_EQ(files.size(), 130u);
    EXPECT_EQ(schemaMessages().size(), 130u);
    std::map<std::string, int> families;
    for (const gp::FileDescriptor* file : files) {
        SCOPED_TRACE(file->name());
        EXPECT_EQ(file->syntax(), gp::FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(file->package(), "qelt.data");
        // ASSERT ends the test here, since message_type(0) below is valid only when a message
        // exists.
        ASSERT_EQ(file->message_type_count(), 1);
        // AuthenticateUserReply, for example, must be in authenticateuserreply3.proto.
        EXPECT_EQ(file->name(), lowerCase(file->message_type(0)->name()) + "3.proto");
        EXPECT_EQ(file->enum_type_count(), 0);
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
        // An options message of zero bytes has no option set, so this catches any file option
        // without naming them one by one. The same test is applied to the message and its fields
        // below.
        EXPECT_EQ(file->options().ByteSizeLong(), 0u);

        const gp::Descriptor* message = file->message_type(0);
        EXPECT_EQ(message->nested_type_count(), 0);
        EXPECT_EQ(message->extension_count(), 0);
        EXPECT_EQ(message->extension_range_count(), 0);
        EXPECT_EQ(message->options().ByteSizeLong(), 0u);
        for (int i = 0; i < message->field_count(); ++i)
            EXPECT_EQ(message->field(i)->options().ByteSizeLong(), 0u) << message->field(i)->name();
        // Requests and replies are counted alike, because only the start of the name matters. The
        // four counts add up to 95, so 35 of the 130 messages belong to none of these families.
        for (const char* family : {"Delete", "Insert", "Select", "Update"}) {
            if (startsWith(message->name(), family))
                ++families[family];
        }
    }
    EXPECT_EQ(families["Delete"], 21);
    EXPECT_EQ(families["Insert"], 22);
    EXPECT_EQ(families["Select"], 30);
    EXPECT_EQ(families["Update"], 22);
}

TEST(SchemaRules, EveryProtoFileOfTheSourceTreeIsRegistered)
{
    std::set<std::string> onDisk;
    // The iterator does not descend into subdirectories, and only bare file names are compared, as
    // the registered names have no directory part.
    for (const auto& entry : std::filesystem::directory_iterator(TALVESSA_SCHEMA_DIR)) {
        if (entry.path().extension() == ".proto")
            onDisk.insert(entry.path().filename().string());
    }
    std::set<std::string> registered;
    for (const gp::FileDescriptor* file : schemaFiles())
        registered.insert(file->name());
    // Comparing the sets finds both errors: a .proto file that was never compiled into the test
    // program, and a registered file that is no longer in the directory. A .proto file of another
    // package would also differ, as schemaFiles() leaves it out.
    EXPECT_EQ(onDisk, registered);
}

TEST(SchemaRules, FieldNumbersStepByTenWithTheKnownExceptions)
{
    for (const gp::Descriptor* message : schemaMessages()) {
        SCOPED_TRACE(message->name());
        std::vector<int> numbers;
        // field(i) follows the declaration order and not the numbers, so moving a field within its
        // message fails the comparison even when its number is kept.
        for (int i = 0; i < message->field_count(); ++i)
            numbers.push_back(message->field(i)->number());
        EXPECT_EQ(numbers, expectedNumbers(message));
    }
}

TEST(SchemaRules, OwnOneofsAreNamedAfterTheirField)
{
    int own = 0;
    for (const gp::Descriptor* message : schemaMessages()) {
        for (int i = 0; i < message->oneof_decl_count(); ++i) {
            const gp::OneofDescriptor* oneof = message->oneof_decl(i);
            // A proto3 optional field gets a synthetic oneof from the protobuf compiler, which
            // nobody named in the schema. Oneofs with several fields are checked in the test after
            // this one.
            if (oneof->is_synthetic() || oneof->field_count() != 1)
                continue;
            ++own;
            // A field user_id, for example, sits alone in the oneof user_id_enum. Such a wrapper
            // gives a proto3 scalar field presence, so that unset can be told from zero.
            EXPECT_EQ(oneof->name(), oneof->field(0)->name() + "_enum") << message->name();
        }
        for (int i = 0; i < message->field_count(); ++i) {
            const gp::FieldDescriptor* field = message->field(i);
            if (field->is_repeated()) {
                EXPECT_EQ(field->containing_oneof(), nullptr) << field->full_name();
            }
        }
    }
    // The name check sees only wrappers that exist. A field that lost its wrapper would go
    // unnoticed there and shows up only in this total.
    EXPECT_EQ(own, 243);
}

TEST(SchemaRules, FourOneofsHoldAlternativeKeys)
{
    std::map<std::string, std::vector<std::string>> shared;
    for (const gp::Descriptor* message : schemaMessages()) {
        for (int i = 0; i < message->oneof_decl_count(); ++i) {
            const gp::OneofDescriptor* oneof = message->oneof_decl(i);
            // A synthetic oneof holds exactly one field, so this test leaves it out along with the
            // single-field wrappers.
            if (oneof->field_count() < 2)
                continue;
            // The message name is part of the key because several messages use the same oneof
            // name, id_enum for one.
            std::vector<std::string>& fields = shared[message->name() + "." + oneof->name()];
            for (int j = 0; j < oneof->field_count(); ++j)
                fields.push_back(oneof->field(j)->name());
        }
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"SelectDocumentRequest.id_enum", {"document_id", "document_user_id", "document_folder_id"}},
        {"SelectFolderRequest.id_folder_id_parent_id_enum", {"folder_id", "folder_parent_id"}},
        {"SelectUserRequest.id_enum", {"user_id", "user_group_id"}},
        {"SelectUserGroupRequest.id_enum", {"user_group_group_id", "user_group_user_id"}},
    };
    // The map comparison also rejects a fifth shared oneof, and the vectors make the order of the
    // alternatives count.
    EXPECT_EQ(shared, expected);
}

TEST(SchemaRules, OneOptionalField)
{
    std::vector<std::string> optional;
    for (const gp::Descriptor* message : schemaMessages()) {
        for (int i = 0; i < message->field_count(); ++i) {
            const gp::FieldDescriptor* field = message->field(i);
            // True for a field written with the keyword itself; the fields in wrapper oneofs have
            // presence too but do not count here.
            if (field->has_optional_keyword())
                optional.push_back(field->full_name());
        }
    }
    EXPECT_EQ(optional, std::vector<std::string> {"qelt.data.SelectFolderKeyRequest.folder_key_folder_name"});
}

TEST(SchemaRules, FieldsUseOnlyTheSchemaTypes)
{
    int int32Fields = 0;
    int enumFields = 0;
    for (const gp::Descriptor* message : schemaMessages()) {
        for (int i = 0; i < message->field_count(); ++i) {
            const gp::FieldDescriptor* field = message->field(i);
            SCOPED_TRACE(field->full_name());
            // The integer types are not interchangeable on the wire: sint32 is zigzag encoded, so
            // the value 1 is sent as 2, while int32 sends it as 1. A field that changed from one
            // to the other would be misread without any parse error.
            switch (field->type()) {
            case gp::FieldDescriptor::TYPE_SINT32:
            case gp::FieldDescriptor::TYPE_STRING:
            case gp::FieldDescriptor::TYPE_BOOL:
            case gp::FieldDescriptor::TYPE_MESSAGE:
                break;
            case gp::FieldDescriptor::TYPE_INT32:
                // Only the lengths of the encrypted logon values.
                ++int32Fields;
                EXPECT_TRUE(startsWith(field->name(), "encrypted_") && endsWith(field->name(), "_len"));
                EXPECT_TRUE(startsWith(message->name(), "AuthenticateUser"));
                break;
            case gp::FieldDescriptor::TYPE_BYTES:
                // Bytes are accepted in two places: the encrypted values of the logon messages,
                // and the one hash field, whichever message holds it.
                EXPECT_TRUE((startsWith(field->name(), "encrypted_")
                                && startsWith(message->name(), "AuthenticateUser"))
                    || field->name() == "document_webpage_url_hash");
                break;
            case gp::FieldDescriptor::TYPE_ENUM:
                ++enumFields;
                EXPECT_EQ(field->name(), "logical_operator");
                // The enum must be declared inside the message that uses it, so no enum is shared
                // between messages.
                EXPECT_EQ(field->enum_type()->containing_type(), message);
                break;
            default:
                // Reached by any type not listed above, such as int64 or double, and reported with
                // its name while the loop goes on.
                ADD_FAILURE() << "type " << field->type_name();
            }
            // Keeps out message types of other packages, such as google.protobuf.Timestamp.
            if (field->type() == gp::FieldDescriptor::TYPE_MESSAGE) {
                EXPECT_EQ(field->message_type()->file()->package(), "qelt.data");
            }
        }
    }
    // The checks in the switch would also pass if no such field existed, so the totals make sure
    // that the fields are there.
    EXPECT_EQ(int32Fields, 28);
    EXPECT_EQ(enumFields, 4);
}

TEST(SchemaRules, NestedEnumsOnlyWhereTheyBelong)
{
    std::map<std::string, std::vector<std::pair<std::string, int>>> enums;
    for (const gp::Descriptor* message : schemaMessages()) {
        for (int i = 0; i < message->enum_type_count(); ++i) {
            const gp::EnumDescriptor* type = message->enum_type(i);
            // Taking the reference creates the map entry, so an enum appears in the comparison as
            // soon as it is declared.
            auto& values = enums[type->full_name()];
            for (int j = 0; j < type->value_count(); ++j)
                values.emplace_back(type->value(j)->name(), type->value(j)->number());
        }
    }
    // The four operator enums must be identical in names, numbers and order.
    const std::vector<std::pair<std::string, int>> logical = {{"LOGICAL_AND", 0}, {"LOGICAL_OR", 1}};
    const std::map<std::string, std::vector<std::pair<std::string, int>>> expected = {
        {"qelt.data.Message.rfield",
            {{"PARENT_RELATION_NONE", 0}, {"PARENT_RELATION_REPLY", 1}, {"PARENT_RELATION_REPLY_ALL", 2},
                {"PARENT_RELATION_FORWARD", 3}}},
        {"qelt.data.Message.ufield", {{"TO", 0}, {"CC", 1}, {"BCC", 2}}},
        {"qelt.data.SelectDocumentKeyRequest.operator", logical},
        {"qelt.data.SelectDocumentRequest.operator", logical},
        {"qelt.data.SelectMessageRequest.operator", logical},
        {"qelt.data.SelectMessageUserRequest.operator", logical},
    };
    EXPECT_EQ(enums, expected);
}

TEST(SchemaRules, ImportsAreTheUsedFilesInOrderOfFirstUse)
{
    for (const gp::FileDescriptor* file : schemaFiles()) {
        SCOPED_TRACE(file->name());
        std::vector<std::string> used;
        // Relies on the rule of one message per file, which the first test checks.
        const gp::Descriptor* message = file->message_type(0);
        for (int i = 0; i < message->field_count(); ++i) {
            const gp::FieldDescriptor* field = message->field(i);
            // Enum fields need no import, since their enums are nested in the message itself.
            if (field->type() != gp::FieldDescriptor::TYPE_MESSAGE)
                continue;
            const std::string& name = field->message_type()->file()->name();
            // The linear search keeps the order of first use, which a set would lose. With fields
            // of types A, B, A the result is A, B.
            if (std::find(used.begin(), used.end(), name) == used.end())
                used.push_back(name);
        }
        std::vector<std::string> imported;
        for (int i = 0; i < file->dependency_count(); ++i)
            imported.push_back(file->dependency(i)->name());
        // Equality of the two lists rejects an unused import as well as imports in another order
        // than the fields.
        EXPECT_EQ(imported, used);
        EXPECT_EQ(file->public_dependency_count(), 0);
        EXPECT_EQ(file->weak_dependency_count(), 0);
    }
}

} // namespace
