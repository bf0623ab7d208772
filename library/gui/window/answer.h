#pragma once

#include "gui/replyverdict.h"

#include "component/common.h"
#include "network/exchangeflight.h"
#include "operationtypes.h"

#include <QString>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

// A request the client sent to the server: its codes and payload as they went out, and what the
// sender said it concerned.
struct SentRequest
{
    int serial = 0; // tells the requests of one window apart
    common::Opcode majorOpcode = 0;
    common::Opcode minorOpcode = 0;
    std::string payload;
    // What the request concerned, in the words a refusal shows ("The folder 'Reports' was not
    // created."), as the sender gave it.
    QString context;
};

// Why a request did not go out. A window that is closing, or whose session ended, sends nothing
// and is told nothing: neither has a reason here.
enum class NotSentReason {
    Unserializable, // the request did not serialize
    NoServer, // no connection could be made, or the gateway dropped it: it never reached the server
};

// Bytes that every copy of them shares: an answer kept past its continuation (a listing applied
// a slice at a time) is copied, and its reply may be megabytes long.
class SharedBytes
{
public:
    SharedBytes& operator=(std::string bytes)
    {
        m_bytes = std::make_shared<const std::string>(std::move(bytes));
        return *this;
    }
    const std::string& str() const
    {
        static const std::string none;
        return m_bytes ? *m_bytes : none;
    }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }

private:
    std::shared_ptr<const std::string> m_bytes;
};

// What the continuation of a request is handed: the request as it went out and the one verdict on
// its reply (replyverdict::judge), with the reply itself. The continuation acts on the verdict and
// never judges the error pair or the reply's diagnostic again.
struct Answer
{
    SentRequest request;
    // Done, Refused (why says why), Unknown (it left and no usable reply came), NotSent; with
    // recordGone, the refusal's SQLSTATE and the parsed reply.
    replyverdict::Judged judged;
    // Of a request that did not go out: why not.
    NotSentReason notSent = NotSentReason::NoServer;
    // The error pair as it came: the server's, or the client's pair of common::noreply.
    common::Ercode majorErcode = common::noreply::Major;
    common::Ercode minorErcode = common::noreply::NotSent;
    // The reply payload as it came.
    SharedBytes payload;
    // The action the request's exchange belonged to, which the continuation asks whether the
    // user cancelled it; none for a request that did not go out.
    ExchangeFlight::ActionHandle action;

    replyverdict::Verdict verdict() const { return judged.verdict; }
    bool done() const { return judged.verdict == replyverdict::Verdict::Done; }
    // Whether the user's own Cancel ended the request before anything came of it: no failure,
    // and told as such (AbstractMainWindow::tellIfCancelled).
    bool cancelled() const { return judged.cancelled; }
    // What to tell the user of the request: why the server did not do it (Refused), that nobody
    // knows whether it did (Unknown), that it could not go (NotSent); empty when it was done.
    QString whyNotDone() const;
};

// The answer to a request sent by its type (RequestLedger::send, directexchange::send), with the
// reply of the operation that the request travels under. The judge keeps a parsed reply only
// when it is that operation's reply message (replyverdict::judge compares their descriptors), so
// the reply is read as such without a check of its own.
template <typename Reply> struct Typed : Answer
{
    // The reply; null when it did not parse. Of a request that was not done too: a refusal's
    // diagnostic is in it.
    const Reply* reply() const { return static_cast<const Reply*>(judged.reply.get()); }
    // The same reply, shared: what a window keeps past the continuation (a long listing that it
    // applies a slice at a time) lives as long as it does, without being copied.
    std::shared_ptr<const Reply> sharedReply() const
    {
        return std::static_pointer_cast<const Reply>(judged.reply);
    }

private:
    // Only the send of a request of this operation types its answer.
    template <typename> friend class Pending;
    explicit Typed(Answer answer)
        : Answer(std::move(answer))
    { }
};

// What a request sent under this code is answered with: the answer typed by its operation's
// reply, or a plain Answer where the operation has no reply message.
template <common::Opcode Code>
using AnswerOf
    = std::conditional_t<std::is_void_v<common::ReplyOfCode<Code>>, Answer, Typed<common::ReplyOfCode<Code>>>;
// What a request of this type is answered with: the answer of the operation it travels under.
template <typename Request> using AnswerTo = AnswerOf<common::opcodeOf<Request>>;
