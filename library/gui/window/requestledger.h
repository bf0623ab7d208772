#pragma once

#include "answer.h"
#include "pending.h"

#include "component/common.h"
#include "component/requestreceipt.h"
#include "gui/replyverdict.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

class AbstractMainWindow;

namespace google::protobuf {
class MessageLite;
}

// The requests a window sent to the server and still waits for. The window sends through its
// ledger, and hands every reply it hears to it: the ledger gives back the request the reply
// answers, with what the window said that request concerned, or nothing when another window
// sent it.
//
// The ledger scopes a RequestReceipt around each emit, so the server gateway tells it what it did
// with the request (started it, or refused it) and names it by a ticket. The gateway delivers each reply under the ticket of its request, so a reply
// answers the one request it was sent for: two windows that send the same request (opcode, tag
// and payload) are each handed their own reply, and the gateway may restamp what it sends (a
// message update's modification time) without the window's request losing its reply. A request
// no gateway heard is answered by a reply of the same opcode, tag and payload while its send()
// runs.
//
// Every request is carried to its end. One the gateway started is answered once its exchange
// ended. One that goes nowhere (the gateway refused it, or no gateway heard it) is answered at
// once as one that never left; once the window's session ended, or once it closed, nobody is
// told.
//
// A window that is closing, or whose session ended, sends nothing, and once its session ended it
// is handed no request. While one of the window's own requests is on its way, a close from the
// window system waits for it (AbstractMainWindow::event) and is carried out once its answer has
// been handled.
//
// A request sent with send() does not wait: send() returns at once with a Pending, and the answer
// comes from the event loop to the continuation set on it (then()), once: never inside send(),
// never once the window has closed or its session ended, never for another window's request. A
// write whose outcome is unknown is kept for the window's read-back before the continuation
// runs; a request sent without a continuation is told to the user when it was not done.
class RequestLedger : private RequestReceipt::Listener
{
public:
    // A request the window sent: its codes and payload as they went out, and what it concerned
    // (a folder's name, a key's holder, the text a refusal shows) as the window gave it.
    using Request = SentRequest;
    // The request of this window that a reply answers, with the verdict on its reply; nothing
    // when another window sent it.
    using Asked = std::optional<Request>;

    // The one verdict on a request, which its continuation is handed and acts on; judged once,
    // by replyverdict::judge, when its reply comes. Done means the server did it; Refused, that
    // it answered and did not; Unknown, that it left and no usable reply came; NotSent, that it
    // did not go out (Answer::notSent).
    using Verdict = replyverdict::Verdict;
    // Why a request did not go out.
    using NotSentReason = ::NotSentReason;

    explicit RequestLedger(AbstractMainWindow* window);
    ~RequestLedger();
    RequestLedger(const RequestLedger&) = delete;
    RequestLedger& operator=(const RequestLedger&) = delete;

    // Emits the request through the window's deliverRequest and returns at once; its answer
    // comes to the continuation set on the Pending. Only server operations (positive opcodes)
    // go to the server; a local request is only delivered, and is Done once it was. The context
    // is what a refusal is told with when no continuation is set.
    Pending<Answer> send(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& payload,
        const QString& context = QString(), const QVariant& note = QVariant());
    Pending<Answer> send(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const google::protobuf::MessageLite& request, const QString& context = QString(),
        const QVariant& note = QVariant());

    // The request of this window that the reply being delivered, with these codes and echoed
    // request, answers, which then waits no longer, with the judge's verdict on the reply;
    // nothing for another window's request, and for every reply once the window's session ended.
    // The window's one way in for replies (AbstractMainWindow) takes them; a window reads the
    // request its reply answers with AbstractMainWindow::asked().
    Asked take(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);

    // Tells the sender of a request, while its send() has not returned, why the window did not
    // take its reply as done although the judge did (a reply that lacks the record asked for),
    // or, empty, that it takes a refusal as done (a delete of what is gone already); send() gives
    // it back. A reply judged Unknown or NotSent stays so. False for a request answered after its
    // sender returned (Later), which has nobody to tell: the window tells the user itself.
    bool settle(const Request& request, const QString& failure);
    // Whether the sender of the request waits for its verdict (its send() has not returned): the
    // sender tells the user then, and the reply's handler does not.
    bool senderWaits(const Request& request) const;

    // Whether a request of this opcode that the window sent is on its way: its reply has not
    // come, or its sender has not returned yet.
    bool waits(common::Opcode majorOpcode) const;
    // Whether any request the window sent is on its way.
    bool waits() const;
    // Whether the reply being delivered answers a request the window sent with send(): its
    // continuation takes it, once the bus has carried it.
    bool continues() const;

    // The window whose request is being sent now (the innermost send() on the stack), whose
    // exchange runs meanwhile; null when no send() runs, or its window went.
    static AbstractMainWindow* sender();

private:
    struct Entry
    {
        Request request;
        // The gateway's name for it, once it started it.
        int ticket = 0;
        bool senderWaits = true; // its send() has not returned
        bool answered = false;
        replyverdict::Judged judged;
        // What the window settled: why it did not take the reply as done (empty: it did).
        std::optional<QString> settled;
        // Of a request sent with send(): where its answer goes.
        std::optional<Promise<Answer>> promise;
    };

    void answered(int ticket, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply) override;
    // A promise whose answer, when no continuation takes it, the window tells.
    Promise<Answer> tellingPromise() const;
    // Hands the answer to the promise of a request sent with send(), unless the window has
    // closed or left its session meanwhile; what the window learns from every answer (a write
    // whose outcome is unknown, a server that answers again) it learns first.
    void resolve(const Promise<Answer>& promise, Answer answer);

    std::vector<Entry>::iterator entry(int serial);
    // Forgets the request; once none is on its way, a close that waited for them goes ahead.
    void remove(int serial);

    AbstractMainWindow* m_window;
    std::vector<Entry> m_entries;
    int m_lastSerial = 0;
};
