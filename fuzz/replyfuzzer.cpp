// Feeds the client's reply parsing with arbitrary bytes. The first byte picks what the rest is:
//   0, 1  the raw byte stream of a reply: header, sections, opening under a fixed key; an opened
//         payload is parsed as the reply message of the operation its header names, and the
//         logon reply is decoded;
//   2     a payload that the harness seals correctly under the fixed key, in a frame whose header
//         the next bytes may bend; an opened payload is decoded as a logon reply;
//   3     up to 25 logon values, NUL-separated, each RSA-encrypted for the client, then decoded
//         as a logon reply, whose accepted values must have the form the gateway relies on.

#include "replycorpus.h"
#include "replyfuzzer.h"

#include "network/message.h"
#include "network/messagechannel.h"
#include "security/authcode.h"
#include "security/clientauthenticationcontext.h"
#include "security/crypto.h"

#include "authenticateuserreply3.pb.h"
#include "operation.h"
#include "user3.pb.h"

#include <google/protobuf/message.h>

#include <ace/Log_Msg.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const unsigned char* const FixedKey = ReplyFuzzerKey;
constexpr size_t MaxInput = 48 * 1024;

std::string pem(EVP_PKEY* key, bool privateHalf)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (privateHalf)
        PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(bio);
    return text;
}

// A handshake context over a small key pair of its own, so that each RSA operation is cheap
// enough for a million inputs.
class FuzzContext : public ClientAuthenticationContext
{
public:
    FuzzContext()
        : m_key(EVP_RSA_gen(1024))
    {
        const std::string privatePem = pem(m_key, true);
        const std::string publicPem = pem(m_key, false);
        if (ephemeralKeysMode(privatePem.c_str(), publicPem.c_str(), m_privateKey, m_publicKey)
            != AUTH_CODE_SUCCESS)
            std::abort();
    }

    ~FuzzContext() override { EVP_PKEY_free(m_key); }

    std::string encryptForClient(const std::string& text) const
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_key, nullptr);
        size_t size = 0;
        std::string out;
        if (context && EVP_PKEY_encrypt_init(context) == 1
            && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
            && EVP_PKEY_encrypt(
                   context, nullptr, &size, reinterpret_cast<const unsigned char*>(text.data()), text.size())
                == 1) {
            out.resize(size);
            if (EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char*>(&out[0]), &size,
                    reinterpret_cast<const unsigned char*>(text.data()), text.size())
                == 1)
                out.resize(size);
            else
                out.clear();
        }
        EVP_PKEY_CTX_free(context);
        return out;
    }

private:
    EVP_PKEY* m_key;
};

FuzzContext& context()
{
    static FuzzContext instance;
    return instance;
}

ReplyFuzzerCounts g_counts;

// A reply the client decoded successfully must be one the gateway can install without a throw.
void decodeLogonReply(const qelt::data::AuthenticateUserReply& reply)
{
    qelt::data::User user;
    if (context().decryptReply(reply, user) != AUTH_CODE_SUCCESS)
        return;
    if (g_counts.logonsDecoded++ == 0)
        g_counts.firstLogonRun = g_counts.runs;
    const std::string key = context().getDecryptedServerEncryptionKey();
    if (key.size() != ClientAuthenticationContext::SessionKeyTextLength)
        std::abort();
    for (size_t i = 2; i < key.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(key[i])))
            std::abort();
    }
    const std::string sessionId = context().getDecryptedServerSessionId();
    char* end = nullptr;
    const long value = std::strtol(sessionId.c_str(), &end, 10);
    if (end == sessionId.c_str() || value < INT32_MIN || value > INT32_MAX)
        std::abort();
    context().clearSecrets();
}

// Parses the payload as the reply message of the operation, as the client does with the reply
// to its request; the logon reply is decoded as well.
void parseReply(common::Opcode opcode, const std::string& payload)
{
    const common::Operation* operation = common::findOperation(opcode);
    if (!operation || !operation->reply)
        return;
    bool parsed = false;
    if (opcode == common::opcode::AuthenticateUser) {
        qelt::data::AuthenticateUserReply reply;
        parsed = reply.ParseFromString(payload);
        if (parsed)
            decodeLogonReply(reply);
    } else {
        const std::unique_ptr<google::protobuf::Message> reply(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(operation->reply)->New());
        parsed = reply->ParseFromString(payload);
    }
    if (parsed)
        ++g_counts.repliesParsed[opcode];
}

// Hands the bytes to a message as if a server had sent them and closed the connection.
void receive(const std::string& stream, bool decodeLogon)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    const int size = 256 * 1024;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    ::setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    const bool written = ::send(pair[0], stream.data(), stream.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
        == static_cast<ssize_t>(stream.size());
    ::close(pair[0]);
    if (!written) {
        ::close(pair[1]);
        return;
    }

    Message message(0, "");
    message.getSockStream().set_handle(pair[1]);
    if (message.receive() != 0 || message.getBodyLength() > 0)
        return;
    if (message.decrypt(FixedKey) < 0)
        return;
    if (decodeLogon) {
        qelt::data::AuthenticateUserReply reply;
        if (reply.ParseFromString(message.getBody()))
            decodeLogonReply(reply);
        return;
    }
    parseReply(message.getMajorOpcode(), message.getBody());
}

void writeInt(std::string& out, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(bigEndian ? value >> (24 - 8 * i) : value >> (8 * i));
}

// A correctly sealed reply of the payload, its header bent by the control bytes.
std::string sealedFrame(const uint8_t* control, const std::string& payload)
{
    unsigned char iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char tag[16] = {};
    std::string code(payload.size(), '\0');
    if (!payload.empty())
        AesGcmEncrypt(
            payload.data(), reinterpret_cast<unsigned char*>(&code[0]), payload.size(), FixedKey, iv, tag);

    const uint8_t flags = control[0];
    uint32_t header[20] = {1, control[1], 0, 1, 0, 3, 1, control[2], control[3], 2024, 1, 2, 3, 4, 5, 0, 16,
        16, static_cast<uint32_t>(code.size()), 0};
    std::string hmac;
    std::string ivSection(reinterpret_cast<char*>(iv), 16);
    std::string tagSection(reinterpret_cast<char*>(tag), 16);
    std::string body;
    if (flags & 0x01) {
        header[15] = control[4];
        hmac.assign(control[4], 'h');
    }
    if (flags & 0x02) {
        header[16] = control[5] % 24;
        ivSection.resize(header[16], '\0');
    }
    if (flags & 0x04) {
        header[17] = control[6] % 24;
        tagSection.resize(header[17], '\0');
    }
    if (flags & 0x08) {
        body = payload;
        header[19] = static_cast<uint32_t>(body.size());
    }
    if (flags & 0x10)
        header[18] ^= static_cast<uint32_t>(control[7]) << (8 * (control[8] % 4));
    if ((flags & 0x20) && !tagSection.empty())
        tagSection[0] = static_cast<char>(tagSection[0] ^ 1);
    std::string frame;
    for (uint32_t field : header)
        writeInt(frame, field, flags & 0x40);
    frame += hmac + ivSection + tagSection + code + body;
    if (flags & 0x80)
        frame.resize(std::min<size_t>(frame.size(), control[9] * 4u));
    return frame;
}

qelt::data::AuthenticateUserReply valuesReply(const uint8_t* data, size_t size)
{
    using R = qelt::data::AuthenticateUserReply;
    // The encrypted values of the reply in reply order, each with the field of its length.
    struct ValueField
    {
        std::string* (R::*bytes)();
        void (R::*length)(int32_t);
    };
    static const std::vector<ValueField> fields = {
        {&R::mutable_encrypted_server_time_stamp, &R::set_encrypted_server_time_stamp_len},
        {&R::mutable_encrypted_encryption_key, &R::set_encrypted_encryption_key_len},
        {&R::mutable_encrypted_session_id, &R::set_encrypted_session_id_len},
        {&R::mutable_encrypted_user_id, &R::set_encrypted_user_id_len},
        {&R::mutable_encrypted_user_group_id, &R::set_encrypted_user_group_id_len},
        {&R::mutable_encrypted_user_name, &R::set_encrypted_user_name_len},
        {&R::mutable_encrypted_user_last_name, &R::set_encrypted_user_last_name_len},
        {&R::mutable_encrypted_user_first_name, &R::set_encrypted_user_first_name_len},
        {&R::mutable_encrypted_user_middle_name, &R::set_encrypted_user_middle_name_len},
        {&R::mutable_encrypted_user_description, &R::set_encrypted_user_description_len},
        {&R::mutable_encrypted_user_properties, &R::set_encrypted_user_properties_len},
        {&R::mutable_encrypted_user_creation_date, &R::set_encrypted_user_creation_date_len},
        {&R::mutable_encrypted_active, &R::set_encrypted_active_len},
        {&R::mutable_encrypted_active_region, &R::set_encrypted_active_region_len},
        {&R::mutable_encrypted_active_from, &R::set_encrypted_active_from_len},
        {&R::mutable_encrypted_active_to, &R::set_encrypted_active_to_len},
        {&R::mutable_encrypted_audits, &R::set_encrypted_audits_len},
        {&R::mutable_encrypted_password, &R::set_encrypted_password_len},
        {&R::mutable_encrypted_permissions, &R::set_encrypted_permissions_len},
        {&R::mutable_encrypted_session_duration, &R::set_encrypted_session_duration_len},
        {&R::mutable_encrypted_expiration_date, &R::set_encrypted_expiration_date_len},
        {&R::mutable_encrypted_expiration_action, &R::set_encrypted_expiration_action_len},
        {&R::mutable_encrypted_user_security_descriptor_password_length,
            &R::set_encrypted_user_security_descriptor_password_length_len},
        {&R::mutable_encrypted_user_folder_id, &R::set_encrypted_user_folder_id_len},
        {&R::mutable_encrypted_user_message_folder_id, &R::set_encrypted_user_message_folder_id_len},
    };
    qelt::data::AuthenticateUserReply reply;
    // The first byte bends one length: which value, and by how much.
    const uint8_t bend = size > 0 ? data[0] : 0;
    size_t start = 1;
    for (size_t index = 0; index < fields.size() && start <= size; ++index) {
        size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        const std::string value(reinterpret_cast<const char*>(data + start), end - start);
        const std::string bytes = context().encryptForClient(value);
        int length = static_cast<int>(bytes.size());
        if ((bend & 0x1F) == index)
            length += static_cast<int8_t>(bend & 0xE0) / 32;
        *(reply.*fields[index].bytes)() = bytes;
        (reply.*fields[index].length)(length);
        start = end + 1;
    }
    return reply;
}

// With TALVESSA_FUZZ_COUNTS set, one line at exit says how far the run got: how many replies
// of each operation parsed and at which run a logon reply was first decoded whole.
void printCounts()
{
    std::fprintf(stderr, "replyfuzzer: %llu runs, %llu logon replies decoded, first at run %llu;",
        g_counts.runs, g_counts.logonsDecoded, g_counts.firstLogonRun);
    std::fprintf(stderr, " %zu operations' replies parsed:", g_counts.repliesParsed.size());
    for (const auto& [opcode, count] : g_counts.repliesParsed)
        std::fprintf(stderr, " %d:%llu", opcode, count);
    std::fprintf(stderr, "\n");
}

} // namespace

const ReplyFuzzerCounts& replyFuzzerCounts()
{
    return g_counts;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Short replies are expected by the thousand; their notices would drown the fuzzer's output.
    ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
    MessageChannel::setReceiveTimeout(std::chrono::milliseconds(1000));
    context();
    if (std::getenv("TALVESSA_FUZZ_COUNTS"))
        std::atexit(printCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ++g_counts.runs;
    if (size < 1 || size > MaxInput)
        return 0;
    switch (data[0] % 4) {
    case 0:
    case 1:
        receive(std::string(reinterpret_cast<const char*>(data + 1), size - 1), false);
        break;
    case 2:
        if (size >= 11)
            receive(sealedFrame(data + 1, std::string(reinterpret_cast<const char*>(data + 11), size - 11)),
                true);
        break;
    case 3:
        decodeLogonReply(valuesReply(data + 1, size - 1));
        break;
    }
    return 0;
}
