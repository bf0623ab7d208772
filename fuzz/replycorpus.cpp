#include "replycorpus.h"

#include "network/message.h"

#include "authenticateuserreply3.pb.h"
#include "opcode.h"
#include "operation.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <stdexcept>

const unsigned char ReplyFuzzerKey[16]
    = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6, 0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

namespace {

using google::protobuf::FieldDescriptor;

// The first byte of an input picks how the fuzzer reads the rest.
constexpr char RawReply = 0;
constexpr char SealedLogon = 2;
constexpr char LogonValues = 3;

// Gives every field of the record a value, sub-records to a few levels and one entry in each
// repeated field, so that a payload holds every shape its message can take.
void fill(google::protobuf::Message& record, int depth)
{
    const google::protobuf::Descriptor* descriptor = record.GetDescriptor();
    const google::protobuf::Reflection* reflection = record.GetReflection();
    for (int index = 0; index < descriptor->field_count(); ++index) {
        const FieldDescriptor* field = descriptor->field(index);
        const bool repeated = field->is_repeated();
        const std::string name = field->name();
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            repeated ? reflection->AddInt32(&record, field, 7) : reflection->SetInt32(&record, field, 7);
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            repeated ? reflection->AddInt64(&record, field, 7) : reflection->SetInt64(&record, field, 7);
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            repeated ? reflection->AddUInt32(&record, field, 7) : reflection->SetUInt32(&record, field, 7);
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            repeated ? reflection->AddUInt64(&record, field, 7) : reflection->SetUInt64(&record, field, 7);
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            repeated ? reflection->AddDouble(&record, field, 1.5)
                     : reflection->SetDouble(&record, field, 1.5);
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            repeated ? reflection->AddFloat(&record, field, 1.5f)
                     : reflection->SetFloat(&record, field, 1.5f);
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            repeated ? reflection->AddBool(&record, field, true) : reflection->SetBool(&record, field, true);
            break;
        case FieldDescriptor::CPPTYPE_ENUM: {
            const auto* value = field->enum_type()->value(field->enum_type()->value_count() - 1);
            repeated ? reflection->AddEnum(&record, field, value)
                     : reflection->SetEnum(&record, field, value);
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            const std::string text = name.find("date") != std::string::npos ? "2024-01-02 10:00:00" : name;
            repeated ? reflection->AddString(&record, field, text)
                     : reflection->SetString(&record, field, text);
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            if (depth < 3)
                fill(repeated ? *reflection->AddMessage(&record, field)
                              : *reflection->MutableMessage(&record, field),
                    depth + 1);
            break;
        }
    }
}

// A reply as the client's wire encoder writes it: header, then the payload sealed under the
// fuzzer's key, read back from a socket pair.
std::string frame(int opcode, int majorErcode, int minorErcode, const std::string& payload)
{
    Message message(0, "");
    message.setByteOrder(1);
    message.setSessionId(4711);
    message.setMajorProtocol(1);
    message.setMajorOpcode(opcode);
    message.setMinorOpcode(1);
    message.setMajorErcode(majorErcode);
    message.setMinorErcode(minorErcode);
    message.setBody(payload);
    message.encrypt(ReplyFuzzerKey);

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw std::runtime_error("socketpair");
    message.getSockStream().set_handle(pair[0]);
    const long written = message.send();
    message.getSockStream().close();
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pair[1], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    ::close(pair[1]);
    if (written < 0 || bytes.size() != static_cast<size_t>(written))
        throw std::runtime_error("the reply was not written whole");
    return bytes;
}

std::string lowerName(const char* name)
{
    std::string text;
    for (const char* c = name; *c; ++c)
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return text;
}

// The values of a logon reply in the order the fuzzer reads them, NUL-separated, the first byte
// bending no length.
std::string logonValues()
{
    const char* const values[] = {
        "2026-12-13 05:00:00", // server time stamp
        "0x00112233445566778899AABBCCDDEEFF", // session key text: two skipped characters, 32 digits
        "4711", // session id
        "42", // user id
        "7", // home group id
        "jdoe", // user name
        "Doe", // last name
        "Jane", // first name
        "Q", // middle name
        "Fuzzing seed", // description
        "0", // properties
        "2024-01-01 10:00:00", // creation date
        "1", // active
        "America/New_York", // active region
        "08:00:00", // active from
        "18:00:00", // active to
        "2046", // audits
        "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08", // password verifier
        "1023", // permissions
        "60", // session duration
        "9999-12-31 00:00:00", // expiration date
        "0", // expiration action
        "8", // password length
        "7", // home folder id
        "500", // message folder id
    };
    std::string input(1, LogonValues);
    input += '\x1F';
    for (const char* value : values) {
        if (input.size() > 2)
            input += '\0';
        input += value;
    }
    return input;
}

} // namespace

std::vector<std::pair<std::string, std::string>> replyCorpus()
{
    std::vector<std::pair<std::string, std::string>> corpus;
    corpus.emplace_back("logon-values", logonValues());

    qelt::data::AuthenticateUserReply logon;
    fill(logon, 0);
    // Ten control bytes that bend nothing in the frame the fuzzer seals around the payload.
    corpus.emplace_back(
        "logon-sealed", std::string(1, SealedLogon) + std::string(10, '\0') + logon.SerializeAsString());

    for (const common::Operation& operation : common::operations()) {
        if (operation.opcode <= 0)
            continue;
        const std::string name = std::to_string(operation.opcode) + "-" + lowerName(operation.name);
        if (operation.reply) {
            const std::unique_ptr<google::protobuf::Message> reply(
                google::protobuf::MessageFactory::generated_factory()->GetPrototype(operation.reply)->New());
            fill(*reply, 0);
            corpus.emplace_back(
                "reply-" + name, RawReply + frame(operation.opcode, 0, 0, reply->SerializeAsString()));
        }
        corpus.emplace_back("error-" + name, RawReply + frame(operation.opcode, 66, 0, std::string()));
    }
    return corpus;
}
