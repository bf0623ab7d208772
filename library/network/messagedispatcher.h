#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DbId;
class ExchangeFlight;
class Message;

// The process-wide connection data of the exchanges with the server (ExchangeFlight): the server
// name and port, the session id and the session creation date; and how a request is sealed under
// the session key of Cryptographer and its reply opened. Every exchange is a new TCP connection:
// the request sealed, sent, its reply received, opened and judged, the connection closed.
//
// The session id is replaced by the reply header's after every reply opened under the session
// the request was sent in.
//
// Exchanges go together only while the server keeps the session: once a reply under a new
// session has named the session id its request was sent with, and until a reply names another,
// which makes them go one at a time until the next session (exchangesGoTogether()).
class MessageDispatcher
{
public:
    // What became of a request that brought no usable reply: it never left (NotSent: no session
    // key to seal it under, no connection, or not a byte of it written), some or all of it left
    // and no usable reply came (NoReply: Cancel, the deadline or a broken connection once a write
    // had handed bytes to the socket, a reply that broke off, answered another request or did not
    // verify: the server may have carried it out), or the reply was refused for its size
    // (ReplyTooLarge). None after a reply.
    enum class Failure { None, NotSent, NoReply, ReplyTooLarge };

    MessageDispatcher() = delete;

    // An empty name is a broken precondition and is stored all the same.
    static void setServerName(const std::string& serverName);
    static std::string getServerName();
    // Stores a port of 1024 to 65535 and answers true; any other is refused and not stored.
    static bool setServerPort(int serverPort);
    static int getServerPort();
    // A new session: its exchanges go one at a time until a reply shows that the server keeps
    // its id.
    static void setSessionId(int sessionId);
    // The null id (-2147483648) until a reply has set one.
    static int getSessionId();
    static void setSessionCreationDate(const std::string& date);
    static std::string getSessionCreationDate();
    // The session ended (the user's logoff, the server's refusal, the client's own end): the null
    // id and no creation date until the next logon. What was asked in it and is answered later
    // is answered to nobody (sessionsEnded()).
    static void endSession();
    // How many sessions ended in this process so far: an answer that comes once the count has
    // moved on belongs to a session that is gone.
    static std::uint64_t sessionsEnded();

    // Whether exchanges of the session may go together: a reply to a request of the session has
    // named the id the request was sent with, and none has named another. A server that gives a
    // new id in a reply may retire the one before it, which a request sent beside it would still
    // name; so the exchanges of a session go one at a time until its server has kept its id once,
    // and for the rest of it once the server changed it.
    static bool exchangesGoTogether();

    // The error a server refuses a request with when it no longer knows the session the request
    // names: it was restarted, or it ended the session.
    static constexpr int m_BadSessionErcode = 66;
    // The error a server refuses a request with when the key of the session its id names does not
    // open it: a damaged request, or an id that names another session than the client's (a
    // server that gave it again after a restart). Neither names a session id worth taking; the
    // request goes once more under the id held (ExchangeFlight), and refused so again it refuses
    // the session as m_BadSessionErcode does.
    static constexpr int m_DecryptionErcode = 80;
    // Has observer called on the thread the exchange was started on as soon as a reply refuses
    // the session of a request (ExchangeFlight::Outcome::endsSession), when the request named the
    // session id the client holds (not one a later reply replaced), so that the session ends in
    // the client whichever window asked; returns the observer it replaces (empty: none). An
    // exchange whose starter turns such a refusal into the end of the session itself
    // (ExchangeFlight::setSessionRefusalHandledByCaller()) does not call it.
    static std::function<void()> setSessionRefusedObserver(std::function<void()> observer);
    // Has observer called on the thread an exchange was started on once the server answered it
    // in the session it was asked in, after its starter acted on the reply: whoever waits to read
    // back a write whose outcome is unknown learns that the server answers again. Returns the
    // observer it replaces (empty: none), which the new one calls in turn when it should hear too.
    static std::function<void()> setServerAnsweredObserver(std::function<void()> observer);

private:
    friend class ExchangeFlight;

    // Whether the session's replies kept the id their requests named.
    enum class SessionKept { NotYet, Kept, Changed };

    // A message of this request to the server and port set now, naming the session held now,
    // sealed under key; null, with the reason logged, for any request but the logon while key is
    // all zero: without a session nothing else leaves the client, for anyone on the path could
    // open it.
    static std::unique_ptr<Message> sealed(
        int majorOpcode, int minorOpcode, const std::string& request, const unsigned char* key);
    // Opens a reply that was received whole: it must answer the request by operation and tag,
    // carry nothing in the clear body section and verify under key. True with the pair, the
    // reply's session id and its payload set; a reply for another request is logged.
    static bool openReply(Message& message, int majorOpcode, int minorOpcode, const unsigned char* key,
        int& majorErcode, int& minorErcode, int& replySessionId, std::string& reply);
    // What a reply opened for a request sealed with sealedSessionId tells the process: the
    // session id it names is taken while the session the request was sent in lasts (and whether
    // it kept the id, unless it answers a logon); a refusal of the session names none, nor one of
    // a request the session's key did not open.
    static void tookReply(int majorOpcode, int sealedSessionId, int replySessionId, int majorErcode);
    // Calls the session-refused observer: the server refused the session the client holds.
    static void tellSessionRefused();
    // Calls the server-answered observer.
    static void tellServerAnswered();

    static std::string m_serverName;
    static int m_serverPort;
    static DbId m_sessionId;
    static SessionKept m_sessionKept;
    static std::string m_sessionCreationDate;
    static std::uint64_t m_sessionsEnded;
};
