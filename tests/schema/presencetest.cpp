// Presence rules of the schema: a field in a oneof of its own is sent whenever it is set, also
// with a zero or empty value; alternative keys exclude each other; fields from a newer server
// survive a copy; malformed bytes and invalid UTF-8 texts fail the parse.

#include "schemapool.h"

#include "support/protobuflogcapture.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "securitydescriptor3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sysperiod3.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/wire_format.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace gp = google::protobuf;
namespace qd = qelt::data;
using talvessa::test::bytesFromHex;
using talvessa::test::hexFromBytes;
using talvessa::test::ProtobufLogCapture;

// Sets a field to the zero value of its type: 0, false, the first enum value, the empty text or
// an empty sub-message.
void setZero(gp::Message& message, const gp::FieldDescriptor* field)
{
    // Reflection reaches a field through its descriptor, so one function serves all message types
    // of the schema. For a field in a oneof, setting it makes it the active one even though the
    // value is zero.
    const gp::Reflection* reflection = message.GetReflection();
    switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
        reflection->SetInt32(&message, field, 0);
        break;
    case gp::FieldDescriptor::CPPTYPE_BOOL:
        reflection->SetBool(&message, field, false);
        break;
    case gp::FieldDescriptor::CPPTYPE_ENUM:
        // Takes the enum value by number; proto3 requires the first value of an enum to be 0.
        reflection->SetEnumValue(&message, field, 0);
        break;
    // This type covers both text and bytes fields.
    case gp::FieldDescriptor::CPPTYPE_STRING:
        reflection->SetString(&message, field, std::string());
        break;
    case gp::FieldDescriptor::CPPTYPE_MESSAGE:
        // Asking for the mutable sub-message creates it and marks it as set. The message keeps
        // ownership, so the returned pointer can be ignored.
        reflection->MutableMessage(&message, field);
        break;
    default:
        // Reports a type without a case instead of silently leaving the field unset.
        ADD_FAILURE() << "unexpected type of " << field->full_name();
    }
}

// Sets a field to a value that is not the zero value (a sub-message with one field set).
void setNonZero(gp::Message& message, const gp::FieldDescriptor* field)
{
    const gp::Reflection* reflection = message.GetReflection();
    // Any value other than the default would do, as the callers only check that it disappears
    // again.
    switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
        reflection->SetInt32(&message, field, 1);
        break;
    case gp::FieldDescriptor::CPPTYPE_STRING:
        reflection->SetString(&message, field, "x");
        break;
    default:
        ADD_FAILURE() << "unexpected type of " << field->full_name();
    }
}

std::string serialized(const gp::Message& message)
{
    std::string bytes;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    EXPECT_TRUE(message.SerializeToString(&bytes));
    return bytes;
}

// Takes each single-field oneof through its whole life: unset, set to zero, sent, read back and
// cleared.
TEST(Presence, ZeroValueOfEveryOwnOneofIsSentAndReadBackAsSet)
{
    int checked = 0;
    for (const gp::Descriptor* descriptor : talvessa::test::schemaMessages()) {
        for (int i = 0; i < descriptor->oneof_decl_count(); ++i) {
            const gp::OneofDescriptor* oneof = descriptor->oneof_decl(i);
            // Synthetic oneofs are those protobuf creates itself for proto3 optional fields.
            // Oneofs with several fields are handled by SettingOneAlternativeKeyClearsTheOthers.
            if (oneof->is_synthetic() || oneof->field_count() != 1)
                continue;
            const gp::FieldDescriptor* field = oneof->field(0);
            SCOPED_TRACE(field->full_name());
            ++checked;

            const std::unique_ptr<gp::Message> message = talvessa::test::newMessage(descriptor);
            ASSERT_NE(message, nullptr);
            const gp::Reflection* reflection = message->GetReflection();
            EXPECT_FALSE(reflection->HasField(*message, field));
            EXPECT_EQ(reflection->GetOneofFieldDescriptor(*message, oneof), nullptr);

            setZero(*message, field);
            const std::string bytes = serialized(*message);
            // The tag and one byte: the varint 0, or the length 0.
            EXPECT_EQ(bytes.size(), gp::internal::WireFormat::TagSize(field->number(), field->type()) + 1u)
                << hexFromBytes(bytes);

            // New() gives an empty message of the same class, owned by the caller. The reflection
            // object belongs to the class, so it can be used on this message too.
            const std::unique_ptr<gp::Message> parsed(message->New());
            ASSERT_TRUE(parsed->ParseFromString(bytes));
            EXPECT_TRUE(reflection->HasField(*parsed, field));
            EXPECT_EQ(reflection->GetOneofFieldDescriptor(*parsed, oneof), field);

            // Clearing the oneof must leave nothing to send, which also shows that no other field
            // was set on the way.
            reflection->ClearOneof(parsed.get(), oneof);
            EXPECT_FALSE(reflection->HasField(*parsed, field));
            EXPECT_TRUE(serialized(*parsed).empty());
        }
    }
    // Guards against a loop that visits too few fields and still passes. The number has to follow
    // the schema when such a field is added or removed.
    EXPECT_EQ(checked, 243);
}

TEST(Presence, GeneratedAccessorsTellSetFromUnset)
{
    qd::Document document;
    EXPECT_FALSE(document.has_document_id());
    EXPECT_EQ(document.document_id_enum_case(), qd::Document::DOCUMENT_ID_ENUM_NOT_SET);
    // Getters of unset fields return the default, so the value alone cannot tell unset from zero;
    // only has_ and the case can.
    EXPECT_EQ(document.document_id(), 0);
    EXPECT_EQ(document.document_name(), "");
    // Comparing addresses shows that reading an unset sub-message returns the shared default
    // instance and creates nothing.
    EXPECT_EQ(&document.document_security_descriptor(), &qd::SecurityDescriptor::default_instance());

    // C0 3E is the tag of field 1000 and 00 its value, so the id is present and zero.
    ASSERT_TRUE(document.ParseFromString(bytesFromHex("C0 3E 00")));
    EXPECT_TRUE(document.has_document_id());
    EXPECT_EQ(document.document_id_enum_case(), qd::Document::kDocumentId);
    // The case values of a oneof are the field numbers themselves.
    EXPECT_EQ(static_cast<int>(document.document_id_enum_case()), 1000);
    EXPECT_EQ(document.document_id(), 0);

    // The five bytes decode to 0xFFFFFFFF. Zigzag decoding halves this to 0x7FFFFFFF and, as the
    // lowest bit is set, inverts it to 0x80000000, which is INT_MIN.
    ASSERT_TRUE(document.ParseFromString(bytesFromHex("C0 3E FF FF FF FF 0F")));
    EXPECT_EQ(document.document_id(), INT_MIN);

    document.clear_document_id_enum();
    EXPECT_FALSE(document.has_document_id());
}

TEST(Presence, MutableAccessorAloneMarksASubRecordSet)
{
    qd::DocumentKey key;
    EXPECT_FALSE(key.has_document_key_security_descriptor());
    // The result is deliberately unused: the call itself has the effect under test, so mutable_
    // must not be used just to read.
    key.mutable_document_key_security_descriptor();
    EXPECT_TRUE(key.has_document_key_security_descriptor());

    // Handing over a null pointer clears the field instead of storing an empty record.
    key.set_allocated_document_key_security_descriptor(nullptr);
    EXPECT_FALSE(key.has_document_key_security_descriptor());
    EXPECT_TRUE(serialized(key).empty());

    qd::SelectDocumentRequest request;
    request.mutable_sys_period();
    EXPECT_TRUE(request.has_sys_period());
    // A period can be present while neither of its bounds is, so the presence of the period says
    // nothing about them.
    EXPECT_FALSE(request.sys_period().has_from());
    EXPECT_FALSE(request.sys_period().has_to());
}

// No bytes at all are a valid message, so an empty input is not reported as a parse error.
TEST(Presence, EmptyBytesParseIntoAMessageWithNothingSet)
{
    for (const gp::Descriptor* descriptor : talvessa::test::schemaMessages()) {
        SCOPED_TRACE(descriptor->full_name());
        const std::unique_ptr<gp::Message> message = talvessa::test::newMessage(descriptor);
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->ParseFromString(std::string()));
        std::vector<const gp::FieldDescriptor*> fields;
        // ListFields returns only fields that are present, so an empty list covers the whole
        // message.
        message->GetReflection()->ListFields(*message, &fields);
        EXPECT_TRUE(fields.empty());
    }
}

TEST(Presence, SettingOneAlternativeKeyClearsTheOthers)
{
    int oneofs = 0;
    for (const gp::Descriptor* descriptor : talvessa::test::schemaMessages()) {
        for (int i = 0; i < descriptor->oneof_decl_count(); ++i) {
            const gp::OneofDescriptor* oneof = descriptor->oneof_decl(i);
            // Oneofs with one field, synthetic ones included, have no alternative to clear.
            if (oneof->field_count() < 2)
                continue;
            ++oneofs;
            // Goes through ordered pairs, so both directions are tried: two alternatives give 2
            // pairs, three give 6.
            for (int a = 0; a < oneof->field_count(); ++a) {
                for (int b = 0; b < oneof->field_count(); ++b) {
                    if (a == b)
                        continue;
                    const gp::FieldDescriptor* first = oneof->field(a);
                    const gp::FieldDescriptor* second = oneof->field(b);
                    SCOPED_TRACE(first->full_name() + " then " + second->full_name());

                    const std::unique_ptr<gp::Message> message = talvessa::test::newMessage(descriptor);
                    const gp::Reflection* reflection = message->GetReflection();
                    // The first key gets a real value and the second a zero one, which shows that
                    // setting a key, not its value, is what displaces the other.
                    setNonZero(*message, first);
                    setZero(*message, second);
                    EXPECT_FALSE(reflection->HasField(*message, first));
                    EXPECT_TRUE(reflection->HasField(*message, second));

                    // A message in which the first key was never set serves as the reference;
                    // equal bytes prove that the displaced key leaves no trace.
                    const std::unique_ptr<gp::Message> alone(message->New());
                    setZero(*alone, second);
                    EXPECT_EQ(hexFromBytes(serialized(*message)), hexFromBytes(serialized(*alone)));

                    reflection->ClearOneof(message.get(), oneof);
                    EXPECT_TRUE(serialized(*message).empty());
                }
            }
        }
    }
    // Counts the oneofs, not the pairs, and so fails if the loop found none or the schema gained
    // one.
    EXPECT_EQ(oneofs, 4);
}

TEST(Presence, SharedOneofsThroughTheGeneratedAccessors)
{
    qd::SelectDocumentRequest documents;
    documents.set_document_id(5);
    documents.set_document_folder_id(7);
    EXPECT_EQ(documents.id_enum_case(), qd::SelectDocumentRequest::kDocumentFolderId);
    EXPECT_FALSE(documents.has_document_id());
    // The displaced key reads as 0, not as its former 5, so callers must check the case before
    // using an id.
    EXPECT_EQ(documents.document_id(), 0);

    qd::SelectFolderRequest folders;
    folders.set_folder_id(3);
    folders.set_folder_parent_id(4);
    EXPECT_EQ(folders.id_folder_id_parent_id_enum_case(), qd::SelectFolderRequest::kFolderParentId);
    EXPECT_FALSE(folders.has_folder_id());

    qd::SelectUserRequest users;
    users.set_user_id(1);
    users.set_user_group_id(2);
    EXPECT_EQ(users.id_enum_case(), qd::SelectUserRequest::kUserGroupId);
    // Clears whichever key is active, without the caller having to know which one it is.
    users.clear_id_enum();
    EXPECT_EQ(users.id_enum_case(), qd::SelectUserRequest::ID_ENUM_NOT_SET);

    qd::SelectUserGroupRequest groups;
    groups.set_user_group_group_id(1);
    groups.set_user_group_user_id(2);
    EXPECT_EQ(groups.id_enum_case(), qd::SelectUserGroupRequest::kUserGroupUserId);
    // 90 3F is the tag of field 1010 and 04 the zigzag form of 2. The group id set first adds no
    // bytes.
    EXPECT_EQ(hexFromBytes(serialized(groups)), "90 3F 04");
}

TEST(Presence, OptionalFolderNameHasPresenceOfItsOwn)
{
    qd::SelectFolderKeyRequest request;
    EXPECT_FALSE(request.has_folder_key_folder_name());
    // An empty text counts as set, so a search for an empty name remains different from no name
    // criterion.
    request.set_folder_key_folder_name("");
    EXPECT_TRUE(request.has_folder_key_folder_name());

    qd::SelectFolderKeyRequest parsed;
    // The presence must also survive the wire, where the field travels as its tag and the length
    // 0.
    ASSERT_TRUE(parsed.ParseFromString(serialized(request)));
    EXPECT_TRUE(parsed.has_folder_key_folder_name());

    parsed.clear_folder_key_folder_name();
    EXPECT_FALSE(parsed.has_folder_key_folder_name());
    EXPECT_TRUE(serialized(parsed).empty());
}

TEST(Presence, FieldsUnknownToTheSchemaSurviveACopyAndAreWrittenLast)
{
    // Field 1500 (varint 1) is no field of Document; it arrives before a known field.
    const std::string received = bytesFromHex("E0 5D 01 C0 3E 0A");
    qd::Document document;
    ASSERT_TRUE(document.ParseFromString(received));
    // 0A is 10, which zigzag decoding turns into 5; the unknown field in front does not disturb
    // the known one.
    EXPECT_EQ(document.document_id(), 5);

    qd::Document copy;
    // CopyFrom takes over the unknown fields along with the known ones.
    copy.CopyFrom(document);
    // The same six bytes come back in another order: the known field first, then the unknown one.
    // A received message is therefore not always written back byte for byte.
    EXPECT_EQ(hexFromBytes(serialized(copy)), "C0 3E 0A E0 5D 01");
}

// One input for the parser together with the expected outcome and log entry.
struct ParseCase
{
    // Also becomes the last part of the test name, so it must be unique and consist of characters
    // that GoogleTest accepts there.
    const char* name;
    // A pointer to the function rather than its result, so descriptor() is first called inside the
    // test and not while the table is initialised.
    const gp::Descriptor* (*descriptor)();
    const char* hex;
    // False both for broken wire format and for well-formed bytes whose text is not valid UTF-8;
    // loggedField tells the two apart.
    bool parses;
    const char* loggedField; // the field the parser names in its log, or nullptr
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ParseCase& parse, std::ostream* out)
{
    *out << parse.name;
}

// C3 A9 is a valid two-byte character, while in C3 28 the second byte is no continuation byte. The
// bytes field takes FF FE because only text fields are checked for UTF-8. The truncated inputs end
// inside a tag or before a value, 05 announces five bytes where one follows, and the last varint
// still signals continuation in its tenth byte, the longest length allowed.
const ParseCase kParseCases[] = {
    {"ValidText", &qd::Document::descriptor, "B2 40 02 C3 A9", true, nullptr},
    {"InvalidUtf8Text", &qd::Document::descriptor, "B2 40 02 C3 28", false,
        "qelt.data.Document.document_name"},
    {"InvalidUtf8InSubRecord", &qd::DocumentKey::descriptor, "F2 42 04 92 3F 01 FF", false,
        "qelt.data.SecurityDescriptor.active_region"},
    {"InvalidUtf8Criterion", &qd::SelectDocumentRequest::descriptor, "92 44 01 FF", false,
        "qelt.data.SelectDocumentRequest.document_name_equal"},
    {"InvalidUtf8Period", &qd::SysPeriod::descriptor, "C2 3E 01 80", false, "qelt.data.SysPeriod.from"},
    {"ArbitraryBytesInBytesField", &qd::DocumentWebpage::descriptor, "E2 3F 02 FF FE", true, nullptr},
    {"TruncatedTag", &qd::Document::descriptor, "C0", false, nullptr},
    {"TruncatedValue", &qd::Document::descriptor, "C0 3E", false, nullptr},
    {"LengthBeyondTheEnd", &qd::Document::descriptor, "B2 40 05 61", false, nullptr},
    {"UnterminatedVarint", &qd::Document::descriptor, "C0 3E FF FF FF FF FF FF FF FF FF FF", false, nullptr},
};

// Adds nothing to the base class; it names the suite and fixes the parameter type.
class Parsing : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(Parsing, AcceptsOnlyWellFormedBytes)
{
    const ParseCase& parse = GetParam();
    // Has to exist before the parse so that the message logged by the parser is captured.
    ProtobufLogCapture log;
    const std::unique_ptr<gp::Message> message = talvessa::test::newMessage(parse.descriptor());
    EXPECT_EQ(message->ParseFromString(bytesFromHex(parse.hex)), parse.parses);
    if (parse.loggedField) {
        // Must stop the test when the count is wrong, because front() below needs a line to exist.
        ASSERT_EQ(ProtobufLogCapture::lines().size(), 1u);
        EXPECT_NE(ProtobufLogCapture::lines().front().find(parse.loggedField), std::string::npos)
            << ProtobufLogCapture::lines().front();
    } else {
        // Holds for successful parses and for malformed bytes alike: the latter fail without a log
        // entry.
        EXPECT_TRUE(ProtobufLogCapture::lines().empty());
    }
}

// The lambda replaces the running index with the case name, giving for example
// Schema/Parsing.AcceptsOnlyWellFormedBytes/ValidText.
INSTANTIATE_TEST_SUITE_P(Schema, Parsing, ::testing::ValuesIn(kParseCases),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Writing is more lenient than parsing: the serializer logs the bad text but succeeds, so a
// success here does not mean that the receiver can parse the bytes.
TEST(Presence, InvalidUtf8IsWrittenAnywayAndLogged)
{
    ProtobufLogCapture log;
    qd::SecurityDescriptor descriptor;
    descriptor.set_active_region("\xFF");
    std::string bytes;
    EXPECT_TRUE(descriptor.SerializeToString(&bytes));
    // The byte FF is written unchanged with length 1. These are the same four bytes that the
    // InvalidUtf8InSubRecord case wraps in a DocumentKey and expects the parser to reject.
    EXPECT_EQ(hexFromBytes(bytes), "92 3F 01 FF");
    ASSERT_EQ(ProtobufLogCapture::lines().size(), 1u);
    EXPECT_NE(ProtobufLogCapture::lines().front().find("qelt.data.SecurityDescriptor.active_region"),
        std::string::npos);
}

} // namespace
