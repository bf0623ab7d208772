#pragma once

#include "support/server/store.h"

#include "user3.pb.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelt::data {
class AuthenticateUserReply;
}

namespace talvessa::test {

// The server's halves of a key pair: its own private key and the client's public key.
struct ServerKeys
{
    std::string serverPrivateKeyPem;
    std::string clientPublicKeyPem;
    // Whether these are the halves of the build's local pair.
    bool local = false;

    // The build's local pair (the key folder of the build tree), whose client halves every test
    // entry names in the environment (localKeyDirectory()): client_private.pem, not encrypted,
    // client_public.pem, server_private.pem, server_public.pem.
    static ServerKeys localPair();
    static std::string localKeyDirectory();
    // Names the client's halves of the local pair in the process's environment, unless
    // TALVESSA_CLIENT_PRIVATE_KEY_FILE is set there already (even to nothing). Call it before the
    // process starts threads.
    static void nameLocalClientHalves();
    // Matches the key files that the key-file test runs hand to the client through the
    // environment (keyFileDirectory()).
    static ServerKeys keyFiles();
    static ServerKeys fromFiles(
        const std::string& serverPrivateKeyFile, const std::string& clientPublicKeyFile);
    // Folder of the key-file pair: client_private.pem (encrypted with keyFilePassphrase()),
    // client_public.pem, server_private.pem, server_public.pem.
    static std::string keyFileDirectory();
    static std::string keyFilePassphrase();
};

// One request as the server received it.
struct ServerRequest
{
    // Header fields as they arrived (error codes raw, 1 meaning "no error").
    std::array<std::int32_t, 20> header {};
    int majorOpcode = 0;
    int minorOpcode = 0;
    int sessionId = 0;
    // The payload after decryption (or the body section when the code section was empty).
    std::string payload;
    // False when the payload did not decrypt under the key of its session.
    bool decrypted = false;
    // Every byte of the request as it came over the wire.
    std::string frame;
};

// What the server answers: the error pair as it goes on the wire (1 means "no error"), the
// session id of the reply header (by default the request's) and the payload in clear.
struct ServerReply
{
    int majorErcode = 1;
    int minorErcode = 1;
    std::optional<int> sessionId;
    std::string payload;

    static ServerReply ok(std::string payload = {});
    static ServerReply error(int majorErcode, int minorErcode, std::string payload = {});
};

// The 25 plaintexts of a logon reply, before they are encrypted for the client, in reply order.
struct LogonValues
{
    std::string serverTimestamp;
    std::string encryptionKey;
    std::string sessionId;
    std::string userId;
    std::string userGroupId;
    std::string userName;
    std::string userLastName;
    std::string userFirstName;
    std::string userMiddleName;
    std::string userDescription;
    std::string userProperties;
    std::string userCreationDate;
    std::string active;
    std::string activeRegion;
    std::string activeFrom;
    std::string activeTo;
    std::string audits;
    std::string password;
    std::string permissions;
    std::string sessionDuration;
    std::string expirationDate;
    std::string expirationAction;
    std::string userSecurityDescriptorPasswordLength;
    std::string userFolderId;
    std::string userMessageFolderId;
};

// What a logon request carried, decrypted with the server's private key.
struct LogonAttempt
{
    std::string userNameHash;
    std::string passwordHash;
    std::string clientTimestamp;
};

// One pace of a trickled reply: pieces of this many bytes, waiting the interval before each (but
// the first of the reply), until this many bytes of the reply have gone in all (0: to the end of
// the frame). Past the frame's own bytes the pieces are zero bytes, as a header that announced
// more than was sealed leads the client to expect.
struct TricklePace
{
    std::size_t piece = 1;
    std::chrono::milliseconds interval {0};
    std::size_t until = 0;
};

// A reply about to be written: the twenty header integers (lengths included, as they will be
// written, so a hook may lie about them), the sections, and how the write ends.
struct ReplyFrame
{
    std::array<std::int32_t, 20> header {};
    bool bigEndian = false;
    std::string hmac;
    std::string ivec;
    std::string atag;
    std::string code;
    std::string body;
    // Write only this many bytes of the frame, then close (or stall).
    std::optional<std::size_t> cutAfter;
    // After the bytes that were written, go silent until the client gives up.
    bool stall = false;
    // Write this many bytes of the frame, wait this long, then write the rest.
    std::optional<std::size_t> pauseAfter;
    std::chrono::milliseconds pause {0};
    // Where set, the pause lasts until this returns instead (a test's gate, say).
    std::function<void()> hold;
    // Write what is left of the frame pace by pace, until the client leaves (or writes); what is
    // left of the frame after the last pace goes at once, then the connection closes.
    std::vector<TricklePace> trickle;
};

// The logon reply the server would send for these values: each one encrypted for the client
// with its length beside it. The three flags are not set.
qelt::data::AuthenticateUserReply encryptLogonValues(const LogonValues& values, const ServerKeys& keys);

// A deliberate fault of every reply until clearFault().
enum class Fault {
    None,
    CloseAfterReplyBytes, // parameter k: write k bytes of the reply, then close
    StallAfterReplyBytes, // parameter k: write k bytes of the reply, then go silent
    Silence, // read the request, never answer
    IvecLength17, // a 17-byte IV section
    TagLength8, // an 8-byte tag section beside a payload
    FlipCiphertextBit, // one ciphertext bit altered after sealing
    FlipTagBit, // one tag bit altered after sealing
    BigEndianHeader, // the header written big-endian (its content still right)
    BodyInClear, // the payload in the clear body section, no code section
    HugeCodeLength, // the header claims a code section of parameter bytes (default ~2 GiB)
    ResetDuringRequest, // reset the connection once the request header has been read
    Trickle, // write the reply one byte at a time, parameter milliseconds apart (default 1000),
             // stretched by the tests' time-out factor as the client's limits are
};

// A Talvessa server on 127.0.0.1 for tests. It speaks the real wire protocol on its own thread:
// reads each request by its header's lengths, decrypts it under the all-zero key (logon, or no
// session) or the key of the session named in the header, records it, answers through the
// handler scripted for its opcode (and tag), and seals the reply the same way. A request other
// than the logon under a session id that the server did not issue, or whose session has ended,
// is refused with the bad-session error pair (66, 0) unless a test scripted its answer; one under
// a session it issued whose key does not open the request, with (80, 0). No session id is one that
// an earlier run gave (Store::takeSessionId()), so a client left holding one after a restart is
// refused as a session the server does not know, never taken for another user's session.
//
// Built in: the logon (3) checks the user-name hash and password against the users of the store,
// really RSA-decrypting and -encrypting with the server keys, and opens a session with a fresh
// key; terminate (4) ends the session; every record operation is answered by the one record store
// (store()) as the session's user. A request whose payload does not parse, or whose opcode the
// server does not know, gets an error pair and the server goes on. A reply scripted for the next
// request of an opcode comes first, then a handler set for the opcode (and tag), then the built-in
// answer.
//
// The constructor returns once the server listens; the destructor stops and joins its threads.
// Each connection is served on a thread of its own, side by side with the others; the answers
// (scripted replies, handlers and the store's) are made one at a time, so a handler's state needs
// no lock, while frame hooks and the writing of replies run side by side: a hook that holds a
// reply (ReplyGate) holds no other. No wait of the server is unbounded, so a misbehaving client
// cannot hang a test.
class TestServer
{
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;

    struct Options
    {
        unsigned short port = 0; // 0: any free port
        // A server on the local pair names the client's halves of it in the environment of
        // its process, unless TALVESSA_CLIENT_PRIVATE_KEY_FILE is set there already (even to
        // nothing): the client of a test program run by hand then logs on as under ctest.
        ServerKeys keys = ServerKeys::localPair();
        bool recordRequests = true; // off for long runs such as benchmarks
        // Whether a handler set with setHandler() may wait (for a gate, for another exchange):
        // another connection is then made ready to be served beside it first. Off for handlers
        // that answer at once, as a benchmark's do.
        bool handlersMayWait = true;
        std::string dataFile; // the store's SQLite file; empty keeps the records in memory
    };

    TestServer();
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    static const char* host() { return "127.0.0.1"; }
    unsigned short port() const;
    // Points MessageDispatcher at this server (server name and port).
    void useForDispatcher() const;
    // A port on 127.0.0.1 on which nothing listens, nor will while the process runs: it is held.
    static unsigned short unusedPort();

    // A user who can log on. The record's user_name and password verifier are made from name
    // and password; an unset user_id gets a fresh one. Returns the record as the server keeps it.
    qelt::data::User addUser(
        const std::string& name, const std::string& password, qelt::data::User record = qelt::data::User());

    // Every record the server keeps; a test seeds it and reads it back between exchanges.
    Store& store();
    const Store& store() const;

    void setHandler(int majorOpcode, Handler handler);
    void setHandler(int majorOpcode, int minorOpcode, Handler handler);
    void clearHandlers();
    // The next request of the opcode gets this reply, ahead of any handler, and changes nothing.
    void scriptNext(int majorOpcode, ServerReply reply);
    // The next request of the opcode is refused with this packed SQLSTATE in its diagnostic
    // record (and return code 0), and changes nothing.
    void refuseNext(int majorOpcode, int sqlc);

    void setFault(Fault fault, std::size_t parameter = 0);
    void clearFault();
    // Runs on every reply frame after the fault switch.
    void setFrameHook(std::function<void(ReplyFrame&)> hook);
    // Runs on every request once it was read and recorded, before its turn to be answered comes
    // (on the connection's thread, beside the others): a hook that holds a request holds back
    // the moment it is judged, its session's id among what it is judged by.
    void setRequestHook(std::function<void(const ServerRequest&)> hook);
    // Runs on a connection's thread once it was accepted, before anything of its request is read:
    // a hook that holds it holds back the request's arrival, while the request waits in the
    // connection, as one that a busy server has not read yet.
    void setConnectionHook(std::function<void()> hook);
    // Edit the plaintexts of the next logon replies, or the encrypted reply itself.
    void setLogonValuesHook(std::function<void(LogonValues&)> hook);
    void setLogonReplyHook(std::function<void(qelt::data::AuthenticateUserReply&)> hook);

    std::vector<ServerRequest> requests() const;
    std::vector<LogonAttempt> logons() const;
    // Forgets the requests and logons received so far, and starts mostConnectionsAtOnce() over.
    void clearRequests();
    // Number of connections the server accepted.
    std::size_t connections() const;
    // The most connections the server held at one moment between their accept and the start of
    // their reply: the most requests a client had on their way at once (it cannot have a reply
    // before the server starts to write it).
    std::size_t mostConnectionsAtOnce() const;

    // While set, every reply to a request of an open session (but the logon's) names a fresh id
    // for the session, and the id the request named is retired: a later request that names it is
    // refused with the bad-session pair. A reply a test scripts with an id of its own keeps it.
    void setSessionIdChanges(bool changes);

    // What becomes of the session whose id replaceSessionIdOnNextReply() replaced.
    enum class AfterTheReplacement {
        // It goes on under the fresh id.
        GoesOn,
        // It ends as the server refuses the retired id for the first time: the request the client
        // sends again under the fresh id is refused too.
        EndsAtTheOldIdsRefusal,
    };
    // Replaces the id of a session in the middle of a flight: the reply to the next request of an
    // open session (of the opcode, when one is given, after skip of them) names a fresh id for it
    // and retires the one the request named, so that the requests the client sent beside it,
    // which name the old id, are refused with the bad-session pair (those answered after it;
    // answers are made one at a time).
    void replaceSessionIdOnNextReply(
        int majorOpcode = 0, int skip = 0, AfterTheReplacement then = AfterTheReplacement::GoesOn);
    // Ends the session behind the client's back, as a restart or a terminate request does.
    void endSession(int sessionId);
    // Ends the session that the next request (but a logon; of the opcode, when one is given, after
    // skip of them) names as it arrives: it and every request after it that names the session are
    // refused with the bad-session pair.
    void endSessionOnNextRequest(int majorOpcode = 0, int skip = 0);
    // How many requests named a session that had ended when they arrived (since the last
    // clearRequests()); the one that a pending endSessionOnNextRequest() ended it with is not
    // counted, and neither is a request that names an id retired by a renewal.
    std::size_t requestsAfterSessionEnded() const;
    // How many requests other than the logon were sealed under the all-zero key (since the last
    // clearRequests()): anybody on the path could have opened them.
    std::size_t requestsUnderTheZeroKey() const;

    // Opens a session of the user as a logon would and returns its id; its key is sessionKey().
    int openSession(int userId = 0);
    // The key of an open session, as 16 bytes; empty when no such session is open.
    std::string sessionKey(int sessionId) const;
    // Dictionary words the server keeps for a user.
    std::vector<std::string> dictionaryWords(int userId) const;
    // The user of an open session, 0 when no such session is open.
    int sessionUser(int sessionId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace talvessa::test
