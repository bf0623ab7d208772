#pragma once

#include "answer.h"
#include "pending.h"
#include "readbackqueue.h"

#include "component/common.h"
#include "component/requestreceipt.h"
#include "gui/replyverdict.h"

#include <QString>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class AbstractMainWindow;

namespace google::protobuf {
class MessageLite;
}

// The requests a window sent to the server and still waits for. The window sends through its
// ledger, and every request carries its continuation: send() returns at once with a Pending, and
// the answer comes from the event loop to the continuation set on it (then()), once: never inside
// send(), never once the window has closed or its session ended, never for another window's
// request. A request sent without a continuation is told to the user when it was not done.
//
// The ledger scopes a RequestReceipt around each emit, so that the server gateway tells it what it
// did with the request (started it, or refused it) and names it by a ticket; the gateway answers
// the ticket once the exchange has ended, so that a reply answers the one request it was sent
// for, whichever window sent the same request too, and however the gateway restamped what it sent
// (a message update's modification time). A request that goes nowhere (the gateway refused it, or
// no gateway heard it) is answered at once as one that never left.
//
// A write names with its send what to read back should its outcome be unknown (it left and no
// usable reply came): that read-back is kept by the window before the continuation runs, and made
// once the server answers again.
//
// A window that is closing, or whose session ended, sends nothing, and nobody is told; nor is
// anybody told the answer of a request asked in a session that has ended since (the console told
// the end once). While one
// of the window's own requests is on its way, a close from the window system waits for it
// (AbstractMainWindow::event) and is carried out once its continuation has run.
class RequestLedger : private RequestReceipt::Listener
{
public:
    // The one verdict on a request, which its continuation is handed and acts on; judged once,
    // by replyverdict::judge, when its reply comes. Done means the server did it; Refused, that
    // it answered and did not; Unknown, that it left and no usable reply came; NotSent, that it
    // did not go out (Answer::notSent).
    using Verdict = replyverdict::Verdict;
    // What a write reads back when its outcome is unknown.
    using ReadBack = ReadBackQueue::Reading;

    explicit RequestLedger(AbstractMainWindow* window);
    ~RequestLedger();
    RequestLedger(const RequestLedger&) = delete;
    RequestLedger& operator=(const RequestLedger&) = delete;

    // Emits the request through the window's deliverRequest and returns at once; its answer
    // comes to the continuation set on the Pending, typed by the reply of the operation whose code
    // it travels under. Only server operations (positive opcodes) go to the server; a local
    // request is only delivered, and is Done once it was. The context is what a refusal is told
    // with when no continuation is set; readBack, of a write, what the window reads back should
    // the outcome be unknown.
    template <typename Request, typename = std::enable_if_t<common::isServerRequest<Request>>>
    Pending<AnswerTo<Request>> send(common::Opcode minorOpcode, const Request& request,
        const QString& context = QString(), ReadBack readBack = ReadBack())
    {
        return send<common::opcodeOf<Request>>(minorOpcode, request, context, std::move(readBack));
    }
    // The same for a request that names the operation Code it travels under, which types its
    // answer: a message that no one operation of the table takes, whose code its type cannot tell;
    // one of a type the table names goes only under its own operation.
    template <common::Opcode Code, typename Message,
        typename
        = std::enable_if_t<std::is_convertible_v<const Message*, const google::protobuf::MessageLite*>>>
    Pending<AnswerOf<Code>> send(common::Opcode minorOpcode, const Message& request,
        const QString& context = QString(), ReadBack readBack = ReadBack())
    {
        static_assert(common::mayTravelUnder<Message, Code>(),
            "a request of this type travels under another operation");
        return sendMessage(Code, minorOpcode, request, context, std::move(readBack))
            .template as<AnswerOf<Code>>();
    }
    // The same for a request of the operation Code that its sender serialized (to wipe a secret
    // it carried once it went), or that carries no message (an empty payload).
    template <common::Opcode Code>
    Pending<AnswerOf<Code>> send(common::Opcode minorOpcode, const std::string& payload,
        const QString& context = QString(), ReadBack readBack = ReadBack())
    {
        return sendPayload(Code, minorOpcode, payload, context, std::move(readBack))
            .template as<AnswerOf<Code>>();
    }

    // Gives up the request the window sent as serial (Answer::request.serial), as the user's Cancel
    // in the waiting dialog gives up each exchange of its action (ExchangeFlight::giveUp): if it
    // has not left it never leaves, and its answer comes as a Cancel's does; a write that has left
    // keeps its reply. The request alone: the rest of its action (another window's requests of the
    // same turn) goes on. Nothing for a request that is not on its way. A job that is killed gives
    // its requests up this way (Pending::canceller).
    void cancel(int serial);

    // Whether a request of this opcode that the window sent is on its way.
    bool waits(common::Opcode majorOpcode) const;
    // Whether any request the window sent is on its way.
    bool waits() const;

private:
    Pending<Answer> sendPayload(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& payload, const QString& context, ReadBack readBack);
    Pending<Answer> sendMessage(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const google::protobuf::MessageLite& request, const QString& context, ReadBack readBack);

    struct Entry
    {
        SentRequest request;
        // The gateway's name for it, once it started it.
        int ticket = 0;
        // The action its exchange belongs to, as the gateway that started it named it.
        ExchangeFlight::ActionHandle action;
        // Gives up its exchange alone (RequestReceipt::giveUp).
        std::function<void()> giveUp;
        // How many sessions had ended when it was sent (MessageDispatcher::sessionsEnded()).
        std::uint64_t session = 0;
        Promise<Answer> promise;
        ReadBack readBack;
    };

    void answered(int ticket, RequestReceipt::Reply reply) override;
    // A promise whose answer, when no continuation takes it, the window tells.
    Promise<Answer> tellingPromise() const;
    // Hands the answer to the promise, unless the window has closed or left its session
    // meanwhile; a write whose outcome is unknown has its read-back kept first.
    void resolve(const Promise<Answer>& promise, const ReadBack& readBack, Answer answer);

    std::vector<Entry>::iterator entry(int serial);
    // Forgets the request; once none is on its way, a close that waited for them goes ahead.
    void remove(int serial);

    AbstractMainWindow* m_window;
    std::vector<Entry> m_entries;
    int m_lastSerial = 0;
};
