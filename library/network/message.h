#pragma once

#include "network/messageatag.h"
#include "network/messagebody.h"
#include "network/messagechannel.h"
#include "network/messagecode.h"
#include "network/messageheader.h"
#include "network/messagehmac.h"
#include "network/messageivec.h"

#include <cstdint>

// One wire message and the TCP connection it owns, for exactly one exchange: the 80-byte
// little-endian header, then the HMAC, IV, tag, code and body sections, each as long as the
// header says. The payload travels AES-128-GCM encrypted in the code section.
//
// Order of use: construct, set the header fields, setBody, encrypt, connect, send, receive,
// decrypt, read the header's error codes and session id and the body, destroy.
//
// Receiving trusts no length the peer claims: the HMAC, code and body sections are bounded by
// the limits below and read in chunks as they arrive, and a reply with a payload must carry a
// 16-byte IV and a 16-byte tag. A header that breaks one of these rules fails receive() at once.
class Message : public MessageHeader,
                public MessageHmac,
                public MessageIvec,
                public MessageAtag,
                public MessageCode,
                public MessageBody,
                public MessageChannel
{
public:
    static constexpr std::uint32_t m_MaxHmacLength = 4096;
    static constexpr std::uint32_t m_MaxCodeLength = 64u * 1024u * 1024u;
    static constexpr std::uint32_t m_MaxBodyLength = 64u * 1024u * 1024u;

    Message(unsigned short port, const char* host);
    ~Message() override;

    // The number of bytes written, or -1.
    long send();
    // What an exchange made without waiting waits for.
    enum class Awaits { Nothing, Writable, Readable, Blocking };
    // Connects, sends and gathers the reply as far as it goes without waiting. Done once the
    // whole reply is received, Failed when the exchange failed (as connect(), send() or receive()
    // would have), Pending otherwise, with awaits telling what for: the socket writable or
    // readable (call again then), or a call that blocks (the resolver, a reply larger than the
    // read-ahead): connect(), send() and receive() carry on from where this stopped, on whichever
    // thread calls them, once blockFromNowOn() was called.
    Progress exchangeWithoutWaiting(Awaits& awaits);
    // 0 when the whole reply was read, -1 at the first failure.
    int receive();
    int receiveHeader();
    long receiveHmac();
    long receiveIvec();
    long receiveAtag();
    long receiveCode();
    long receiveBody();

    // The five sections of a reply too small to need chunked reading, in one read.
    long receiveSmallSections();

    // Seals the body into the code section under the 16-byte key (null: all zero) with a fresh
    // random IV. 1 when the body is empty, otherwise the ciphertext length.
    int encrypt(const unsigned char* key);
    // Opens the code section into the body. 1 when the code is empty, the plaintext length on
    // success, -1 when the tag does not verify (then nothing changes).
    int decrypt(const unsigned char* key);

    // A failed send or reply header is written to the ACE log of the thread that ran it, at
    // once. With logLater set it is kept instead, and logFailure() writes it, with the error it
    // failed with, on whichever thread calls it: the thread that dispatched an exchange that ran
    // elsewhere.
    void setLogLater(bool logLater) { m_logLater = logLater; }
    void logFailure();

    // Whether any byte of the request may have gone out (requestMayHaveLeft()): from then on the
    // server may carry it out whatever becomes of the reply, so a failure or a cancel after it
    // leaves the outcome unknown; before it, the request was not sent. Read by any thread (the
    // dispatching one, while the transport thread still runs the exchange).
    bool requestSent() const { return requestMayHaveLeft(); }
    // Whether the reply was refused for a section longer than any reply may have.
    bool replyTooLarge() const { return m_replyTooLarge; }

private:
    enum class Failure { None, Send, ReceiveHeader };

    bool sectionLengthsValid() const;
    // Writes the request, waiting for the socket to take it when wait is set.
    Progress sendSections(bool wait);
    void reportFailure(Failure failure);
    static void writeFailure(Failure failure);

    bool m_logLater = false;
    bool m_replyTooLarge = false;
    Failure m_failure = Failure::None;
    int m_failureErrno = 0;
};
