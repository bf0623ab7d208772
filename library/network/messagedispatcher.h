#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class DbId;
class ExchangeFlight;
class ExchangeWaiter;
class Message;
class QObject;

// One blocking request/reply exchange with the server: a new TCP connection, the request
// encrypted under the session key of Cryptographer, send, receive, decrypt, close. Its static
// members hold the process-wide connection data: server name and port, session id and session
// creation date.
//
// The error pair starts at (1, 1). After dispatch():
//   true, (0, 0)          the operation succeeded; getReply() is the decrypted payload;
//   true, another pair    the server refused; the payload, if any, is in getReply();
//   false, (1, 1)         no usable reply: connection, send, time-out, a reply header that
//                         never came, a reply that names another opcode or tag than the
//                         request's (logged), a tag that does not verify, or a clear-text body
//                         section;
//   false, another pair   the reply header arrived but the rest of the reply did not.
// After a false, failure() tells what became of the request: it never left (NotSent: no
// connection, or not a byte of it written), some or all of it left and no usable reply came
// (NoReply: Cancel, the deadline or a broken connection once a write had handed bytes to the
// socket, a reply that broke off or did not verify: the server may have carried it out), or the
// reply was refused for its size (ReplyTooLarge).
// The session id is replaced by the reply header's after every decrypted reply.
//
// A thread with a waiter (setWaiter) makes an exchange itself for at most m_WaitAfter, never
// blocking past it, when nothing else of the thread is exchanging; what is not done by then
// (connect, name lookup, send or reply) goes on on a transport thread while the thread waits for
// it through the waiter, which keeps the client's windows painting and lets the user cancel (the
// pair then stays (1, 1)). Such an exchange goes alone, in the thread's line (ExchangeLine): after
// the exchanges that do not block started before it, and before those started while it waits; one
// dispatched from inside such a wait runs after the one being waited for. Without a waiter,
// dispatch() blocks its thread for the whole exchange.
//
// Exchanges go together only while the server keeps the session: once a reply under a new
// session has named the session id its request was sent with, and until a reply names another,
// which makes them go one at a time until the next session (exchangesGoTogether()).
class MessageDispatcher
{
public:
    // How long a thread with a waiter makes an exchange itself before it hands the rest to the
    // transport thread and the wait to its waiter: most exchanges end sooner, and cost neither a
    // thread hand-off, a turn of the event loop nor a repaint.
    static constexpr std::chrono::milliseconds m_WaitAfter {10};

    // Keeps a reference to request: the caller keeps it alive until the dispatcher is gone.
    MessageDispatcher(int majorOpcode, int minorOpcode, const std::string& request);
    // A temporary would be gone before dispatch() reads it.
    MessageDispatcher(int majorOpcode, int minorOpcode, const std::string&& request) = delete;
    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;

    // Performs the exchange once. OpenSSLRuntimeError propagates when the library fails.
    bool dispatch();

    // What became of a request that brought no usable reply; None after a reply.
    enum class Failure { None, NotSent, NoReply, ReplyTooLarge };
    Failure failure() const { return m_failure; }
    // The client's error pair for a request that brought no usable reply, as common::noreply
    // names them: (-1, 1) never left, (-1, 2) left without a usable reply, (-1, 3) too large.
    int noReplyMajorErcode() const;
    int noReplyMinorErcode() const;

    int getMajorErcode() const { return m_majorErcode; }
    int getMinorErcode() const { return m_minorErcode; }
    bool noEr() const { return m_majorErcode == 0 && m_minorErcode == 0; }
    std::string getReply() const { return m_reply; }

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

    // Whether exchanges of the session may go together: a reply to a request of the session has
    // named the id the request was sent with, and none has named another. A server that gives a
    // new id in a reply may retire the one before it, which a request sent beside it would still
    // name; so the exchanges of a session go one at a time until its server has kept its id once,
    // and for the rest of it once the server changed it.
    static bool exchangesGoTogether();

    // The error a server refuses a request with when it no longer knows the session the request
    // names: it was restarted, or it ended the session.
    static constexpr int m_BadSessionErcode = 66;
    // Has observer called on the dispatching thread as soon as a reply refuses a request with
    // m_BadSessionErcode, before dispatch() returns, when the request named the session id the
    // client holds (not one a later reply replaced), so that the session ends in the client
    // whichever window asked; returns the observer it replaces (empty: none).
    static std::function<void()> setSessionRefusedObserver(std::function<void()> observer);
    // The caller turns a bad-session refusal into the end of the session itself: the observer is
    // not called for this exchange.
    void setSessionRefusalHandledByCaller() { m_sessionRefusalHandledByCaller = true; }

    // Installs the waiter of the exchanges dispatched on the calling thread (nullptr: they block)
    // and returns the one it replaces. The waiter must outlive its installation.
    static ExchangeWaiter* setWaiter(ExchangeWaiter* waiter);
    // Gives up every exchange dispatched on the calling thread that is still waited for, the one
    // on the wire and those queued behind it: each dispatch() returns false with the pair (1, 1)
    // once its wait has unwound, and the connection is shut down at once, so an exchange
    // dispatched next reaches the server without waiting for them. For the end of a session,
    // whose windows have closed and want no reply any more.
    static void giveUpExchanges();
    // True while an exchange dispatched on the calling thread has not returned: code that runs
    // inside its wait (a timer, a posted event) learns here that it must not start another one.
    static bool exchanging();
    // Has task run on context's thread, through its event loop, once no exchange of the calling
    // thread is running any more; posted at once when none is. Dropped when context is gone.
    static void whenIdle(QObject* context, std::function<void()> task);

private:
    friend class ExchangeFlight;

    // Whether the session's replies kept the id their requests named.
    enum class SessionKept { NotYet, Kept, Changed };

    // A message of this request to the server and port set now, naming the session held now,
    // sealed under key.
    static std::unique_ptr<Message> sealed(
        int majorOpcode, int minorOpcode, const std::string& request, const unsigned char* key);
    // Opens a reply that was received whole: it must answer the request by operation and tag,
    // carry nothing in the clear body section and verify under key. True with the pair, the
    // reply's session id and its payload set; a reply for another request is logged.
    static bool openReply(Message& message, int majorOpcode, int minorOpcode, const unsigned char* key,
        int& majorErcode, int& minorErcode, int& replySessionId, std::string& reply);
    // What a reply opened for a request sealed with sealedSessionId tells the process: the
    // session id it names is taken while the session the request was sent in lasts (and whether
    // it kept the id, unless it answers a logon); a refusal of the session names none.
    static void tookReply(int majorOpcode, int sealedSessionId, int replySessionId, int majorErcode);
    // A bad-session refusal of a request that named the session id the client holds is told to
    // the session-refused observer, unless the caller handles it.
    static void toldRefusal(int sealedSessionId, int majorErcode, bool refusalHandledByCaller);

    // What the exchange left in message tells this dispatcher: the failure, or the reply opened
    // under key and taken as tookReply() takes it.
    bool took(Message& message, int transferred, const unsigned char* key, int sealedSessionId);

    int m_majorOpcode;
    int m_minorOpcode;
    const std::string& m_request;
    int m_majorErcode = 1;
    int m_minorErcode = 1;
    bool m_sessionRefusalHandledByCaller = false;
    Failure m_failure = Failure::None;
    std::string m_reply;

    static std::string m_serverName;
    static int m_serverPort;
    static DbId m_sessionId;
    static SessionKept m_sessionKept;
    static std::string m_sessionCreationDate;
};
