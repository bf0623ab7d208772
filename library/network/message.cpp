#include "network/message.h"

#include "security/crypto.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <sys/uio.h>

namespace {

constexpr size_t ReadChunk = 64 * 1024;

// The header's field at index (four bytes each), in the byte order given.
std::uint32_t headerField(const char* header, int index, bool bigEndian)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(header) + 4 * index;
    return bigEndian ? (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
            | (std::uint32_t(bytes[2]) << 8) | bytes[3]
                     : (std::uint32_t(bytes[3]) << 24) | (std::uint32_t(bytes[2]) << 16)
            | (std::uint32_t(bytes[1]) << 8) | bytes[0];
}

// The byte order field is little-endian 1, or the other nineteen fields are big-endian.
bool headerIsBigEndian(const char* header)
{
    return headerField(header, 0, false) != 1;
}

// The length of a whole reply from its header (the header and the five sections), or 0 when the
// header claims a section longer than any reply may have.
size_t replyLength(const char* header)
{
    const bool bigEndian = headerIsBigEndian(header);
    const std::uint32_t limits[5] = {Message::m_MaxHmacLength, MessageIvec::m_IvecBufferLength,
        MessageAtag::m_AtagBufferLength, Message::m_MaxCodeLength, Message::m_MaxBodyLength};
    size_t length = MessageHeader::m_HeaderLength;
    for (int section = 0; section < 5; ++section) {
        const std::uint32_t sectionLength = headerField(header, 15 + section, bigEndian);
        if (sectionLength > limits[section])
            return 0;
        length += sectionLength;
    }
    return length;
}

const unsigned char* keyOrZero(const unsigned char* key)
{
    static const unsigned char zeroKey[16] = {};
    return key ? key : zeroKey;
}

} // namespace

Message::Message(unsigned short port, const char* host)
    : MessageChannel(port, host)
{ }

Message::~Message() = default;

long Message::send()
{
    if (sendSections(true) != Progress::Done)
        return -1;
    return static_cast<long>(m_HeaderLength) + m_hmacLength + std::min(m_ivecLength, m_IvecBufferLength)
        + std::min(m_atagLength, m_AtagBufferLength) + m_codeLength + m_bodyLength;
}

MessageChannel::Progress Message::exchangeWithoutWaiting(Awaits& awaits)
{
    awaits = Awaits::Nothing;
    Progress progress = tryConnect();
    const bool sentBefore = progress == Progress::Done && requestMayHaveLeft();
    if (progress == Progress::Done)
        progress = sendSections(false);
    if (progress == Progress::Pending) {
        // Not yet connected, or the request did not all fit the send buffer; or the resolver.
        const bool connected = socketHandle() != -1;
        awaits = connected ? Awaits::Writable : Awaits::Blocking;
        return progress;
    }
    if (progress == Progress::Failed)
        return progress;
    // A request that has just gone out has no reply yet: the caller waits for one.
    if (!sentBefore) {
        awaits = Awaits::Readable;
        return Progress::Pending;
    }

    // The reply is gathered ahead until it is whole; receive() then takes it from there without
    // waiting. A reply too large for that is left to receive().
    progress = readAhead(m_HeaderLength);
    if (progress == Progress::Done) {
        const size_t whole = replyLength(aheadData());
        if (whole > 0 && !fitsReadAhead(whole)) {
            awaits = Awaits::Blocking;
            return Progress::Pending;
        }
        if (whole > 0)
            progress = readAhead(whole);
    }
    if (progress == Progress::Pending) {
        awaits = Awaits::Readable;
        return progress;
    }
    // Whole, or the connection ended first: either way receive() ends without waiting.
    return receive() == -1 ? Progress::Failed : Progress::Done;
}

MessageChannel::Progress Message::sendSections(bool wait)
{
    // Written little-endian into a buffer of its own, with no allocation: a header is sealed for
    // every exchange.
    const std::uint32_t fields[] = {std::uint32_t(m_byteOrder), std::uint32_t(m_sessionId),
        std::uint32_t(m_messageId), std::uint32_t(m_majorProtocol), std::uint32_t(m_minorProtocol),
        std::uint32_t(m_majorOpcode), std::uint32_t(m_minorOpcode), std::uint32_t(m_majorErcode),
        std::uint32_t(m_minorErcode), std::uint32_t(m_year), std::uint32_t(m_month), std::uint32_t(m_day),
        std::uint32_t(m_hour), std::uint32_t(m_minute), std::uint32_t(m_second), m_hmacLength, m_ivecLength,
        m_atagLength, m_codeLength, m_bodyLength};
    static_assert(sizeof(fields) == static_cast<size_t>(m_HeaderLength));
    unsigned char header[m_HeaderLength];
    for (size_t i = 0; i < std::size(fields); ++i) {
        for (size_t byte = 0; byte < 4; ++byte)
            header[4 * i + byte] = static_cast<unsigned char>(fields[i] >> (8 * byte));
    }

    iovec buffers[6];
    buffers[0].iov_base = header;
    buffers[0].iov_len = static_cast<size_t>(m_HeaderLength);
    buffers[1].iov_base = const_cast<char*>(m_hmac.data());
    buffers[1].iov_len = m_hmacLength;
    buffers[2].iov_base = m_ivec;
    buffers[2].iov_len = std::min(m_ivecLength, m_IvecBufferLength);
    buffers[3].iov_base = m_atag;
    buffers[3].iov_len = std::min(m_atagLength, m_AtagBufferLength);
    buffers[4].iov_base = const_cast<char*>(m_code.data());
    buffers[4].iov_len = m_codeLength;
    buffers[5].iov_base = const_cast<char*>(m_body.data());
    buffers[5].iov_len = m_bodyLength;
    size_t total = 0;
    for (const iovec& buffer : buffers)
        total += buffer.iov_len;

    if (!wait) {
        const Progress progress = trySendAll(buffers, 6);
        // A connection that was never made fails as a connection does, without a word.
        if (progress == Progress::Failed && !connectFailed())
            reportFailure(Failure::Send);
        return progress;
    }
    const long written = sendAll(buffers, 6);
    if (written == -1 || static_cast<size_t>(written) != total) {
        reportFailure(Failure::Send);
        return Progress::Failed;
    }
    return Progress::Done;
}

int Message::receive()
{
    if (receiveHeader() == -1)
        return -1;
    // A length over its bound is refused as soon as the header is read, not after waiting for
    // sections that may never come.
    if (!sectionLengthsValid()) {
        m_replyTooLarge = m_hmacLength > m_MaxHmacLength || m_codeLength > m_MaxCodeLength
            || m_bodyLength > m_MaxBodyLength;
        return -1;
    }
    // From here on the reply is given time as it arrives, whatever length the header announces.
    replyHeaderReceived();
    // A small reply is read straight into its members at once; its size bounds what is allocated.
    if (static_cast<size_t>(m_hmacLength) + m_codeLength + m_bodyLength <= ReadChunk)
        return receiveSmallSections() == -1 ? -1 : 0;
    if (receiveHmac() == -1 || receiveIvec() == -1 || receiveAtag() == -1 || receiveCode() == -1
        || receiveBody() == -1)
        return -1;
    return 0;
}

long Message::receiveSmallSections()
{
    if (!sectionLengthsValid())
        return -1;
    m_hmac.resize(m_hmacLength);
    m_code.resize(m_codeLength);
    m_body.resize(m_bodyLength);
    iovec buffers[5] = {{&m_hmac[0], m_hmacLength}, {m_ivec, m_ivecLength}, {m_atag, m_atagLength},
        {&m_code[0], m_codeLength}, {&m_body[0], m_bodyLength}};
    size_t total = 0;
    for (const iovec& buffer : buffers)
        total += buffer.iov_len;
    if (total == 0)
        return 0;
    if (receiveExactly(buffers, 5) == -1) {
        m_hmac.clear();
        m_code.clear();
        m_body.clear();
        return -1;
    }
    return static_cast<long>(total);
}

bool Message::sectionLengthsValid() const
{
    // A payload needs the whole IV and tag; without one, up to 16 bytes fill the front of each.
    if (m_ivecLength > m_IvecBufferLength || (m_codeLength > 0 && m_ivecLength != m_IvecBufferLength))
        return false;
    if (m_atagLength > m_AtagBufferLength || (m_codeLength > 0 && m_atagLength != m_AtagBufferLength))
        return false;
    return m_hmacLength <= m_MaxHmacLength && m_codeLength <= m_MaxCodeLength
        && m_bodyLength <= m_MaxBodyLength;
}

int Message::receiveHeader()
{
    char buffer[m_HeaderLength];
    if (receiveExactly(buffer, sizeof(buffer)) != m_HeaderLength) {
        reportFailure(Failure::ReceiveHeader);
        return -1;
    }

    // A peer that writes big-endian has its other nineteen fields swapped.
    const bool bigEndian = headerIsBigEndian(buffer);
    std::int32_t fields[19] = {};
    for (int i = 0; i < 19; ++i)
        fields[i] = static_cast<std::int32_t>(headerField(buffer, i + 1, bigEndian));

    m_byteOrder = static_cast<std::int32_t>(headerField(buffer, 0, false));
    m_sessionId = fields[0];
    m_messageId = fields[1];
    m_majorProtocol = fields[2];
    m_minorProtocol = fields[3];
    m_majorOpcode = fields[4];
    m_minorOpcode = fields[5];
    // On the wire 1 means "no error".
    m_majorErcode = fields[6] == 1 ? 0 : fields[6];
    m_minorErcode = fields[7] == 1 ? 0 : fields[7];
    m_year = fields[8];
    m_month = fields[9];
    m_day = fields[10];
    m_hour = fields[11];
    m_minute = fields[12];
    m_second = fields[13];
    m_hmacLength = static_cast<std::uint32_t>(fields[14]);
    m_ivecLength = static_cast<std::uint32_t>(fields[15]);
    m_atagLength = static_cast<std::uint32_t>(fields[16]);
    m_codeLength = static_cast<std::uint32_t>(fields[17]);
    m_bodyLength = static_cast<std::uint32_t>(fields[18]);
    return m_HeaderLength;
}

namespace {

// Reads a section of the claimed length into text, growing it only as bytes arrive so that a
// length the peer merely claims never decides an allocation.
template <typename Receive>
long receiveSection(std::string& text, std::uint32_t length, std::uint32_t limit, Receive receive)
{
    text.clear();
    if (length > limit)
        return -1;
    size_t received = 0;
    while (received < length) {
        const size_t target = std::min<size_t>(length, std::max(received * 2, ReadChunk));
        text.resize(target);
        if (receive(&text[received], target - received) == -1)
            return -1;
        received = target;
    }
    return static_cast<long>(length);
}

} // namespace

long Message::receiveHmac()
{
    auto receive = [this](void* buffer, size_t length) { return receiveExactly(buffer, length); };
    return receiveSection(m_hmac, m_hmacLength, m_MaxHmacLength, receive);
}

long Message::receiveIvec()
{
    if (m_ivecLength > m_IvecBufferLength || (m_codeLength > 0 && m_ivecLength != m_IvecBufferLength))
        return -1;
    return receiveExactly(m_ivec, m_ivecLength);
}

long Message::receiveAtag()
{
    if (m_atagLength > m_AtagBufferLength || (m_codeLength > 0 && m_atagLength != m_AtagBufferLength))
        return -1;
    return receiveExactly(m_atag, m_atagLength);
}

long Message::receiveCode()
{
    auto receive = [this](void* buffer, size_t length) { return receiveExactly(buffer, length); };
    return receiveSection(m_code, m_codeLength, m_MaxCodeLength, receive);
}

long Message::receiveBody()
{
    auto receive = [this](void* buffer, size_t length) { return receiveExactly(buffer, length); };
    return receiveSection(m_body, m_bodyLength, m_MaxBodyLength, receive);
}

int Message::encrypt(const unsigned char* key)
{
    if (m_body.empty())
        return 1;
    FillRandom(m_ivec, m_IvecBufferLength);
    // The plaintext is sealed in place and then becomes the code section.
    std::string text;
    text.swap(m_body);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&text[0]);
    int length = 0;
    try {
        length = AesGcmEncrypt(bytes, bytes, text.size(), keyOrZero(key), m_ivec, m_atag);
    } catch (...) {
        m_body.swap(text);
        throw;
    }
    m_code.swap(text);
    m_codeLength = static_cast<std::uint32_t>(m_code.size());
    m_body.clear();
    m_bodyLength = 0;
    m_ivecLength = m_IvecBufferLength;
    m_atagLength = m_AtagBufferLength;
    return length;
}

int Message::decrypt(const unsigned char* key)
{
    if (m_code.empty())
        return 1;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&m_code[0]);
    const int length = AesGcmDecrypt(bytes, bytes, m_code.size(), keyOrZero(key), m_ivec, m_atag);
    if (length == -1) {
        // The cipher is a counter-mode stream: running it once more restores the ciphertext, so
        // a reply that fails its tag leaves the message as it was received.
        unsigned char scratchTag[m_AtagBufferLength];
        AesGcmEncrypt(bytes, bytes, m_code.size(), keyOrZero(key), m_ivec, scratchTag);
        return -1;
    }
    m_body.swap(m_code);
    m_bodyLength = static_cast<std::uint32_t>(m_body.size());
    m_code.clear();
    m_codeLength = 0;
    return length;
}

void Message::logFailure()
{
    if (m_failure == Failure::None)
        return;
    const int saved = errno;
    errno = m_failureErrno;
    writeFailure(m_failure);
    errno = saved;
    m_failure = Failure::None;
}

void Message::reportFailure(Failure failure)
{
    if (!m_logLater) {
        writeFailure(failure);
        return;
    }
    m_failure = failure;
    m_failureErrno = errno;
}

void Message::writeFailure(Failure failure)
{
    // The lines end in the text of errno ("%p").
    switch (failure) {
    case Failure::None:
        break;
    case Failure::Send:
        ACE_ERROR((LM_ERROR, ACE_TEXT("(%P|%t) %p\n"), ACE_TEXT("Message::send()")));
        break;
    case Failure::ReceiveHeader:
        ACE_DEBUG((LM_NOTICE, ACE_TEXT("(%P|%t) %p\n"),
            ACE_TEXT("Message::receiveHeader(): headerCount != m_HeaderLength")));
        break;
    }
}
