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
// with the request (sent it at once, held it behind the exchange that runs, refused it) and names
// it by a ticket. The gateway delivers each reply under the ticket of its request, so a reply
// answers the one request it was sent for: two windows that send the same request (opcode, tag
// and payload) are each handed their own reply, and the gateway may restamp what it sends (a
// message update's modification time) without the window's request losing its reply. A request
// no gateway heard is answered by a reply of the same opcode, tag and payload while its send()
// runs.
//
// Every request is carried to its end. One sent at once has its reply delivered by the time the
// emit returns. One held goes once the running exchange has ended and is answered then. One that
// brings no reply at all (the gateway refused it, or dropped it when its turn came, or no gateway
// heard it) is answered by the ledger as one without any reply, with the error pair (-1, 1),
// through the window's receiveReply; once the window's session ended, or once it closed, nobody
// is told. A window that was handed the reply of its request and did not take it has judged it
// itself: the request waits no longer.
//
// A window that is closing, or whose session ended, sends nothing, and once its session ended it
// is handed no request. While one of the window's own requests is on its way (its sender has not
// returned, or it is held and its turn has not ended), a close from the window system waits for
// it (AbstractMainWindow::event) and is carried out once its reply has been judged.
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

    // The one verdict on a request, which send() gives back and the window acts on; judged once,
    // by replyverdict::judge, when its reply comes. Done means the server did it (no window
    // settled it as refused); Refused, that it answered and did not (Sent::why); Unknown, that it
    // left and no usable reply came; Later, that the gateway held it behind the exchange that
    // runs (its reply is judged, and told, when it comes); NotSent, that it did not go out
    // (Sent::notSent); Gone, that the window was deleted meanwhile.
    using Verdict = replyverdict::Verdict;
    // Why a request did not go out.
    using NotSentReason = ::NotSentReason;
    struct Sent
    {
        Verdict verdict = Verdict::NotSent;
        NotSentReason notSent = NotSentReason::Closing; // of a request not sent
        Request request;
        // Of a request not done, why, as the judge or the window settled it.
        QString why;
        // Of a refused request: the reply said that the record it named no longer exists.
        bool recordGone = false;
    };

    // What a window tells the user of its request once send() returned: why the server did not
    // do it (Refused), that nobody knows whether it did (Unknown), or that it could not be put
    // into a request (NotSent, Unserializable); empty for every other verdict. A request
    // answered Later is judged, and told, when its reply comes; one not sent because the window
    // is closing or its session ended is told nothing.
    static QString whyNotDone(const Sent& sent);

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
        // Its receipt while its send() has not returned; its ticket afterwards.
        const RequestReceipt* receipt = nullptr;
        int ticket = 0;
        bool senderWaits = true; // its send() has not returned
        bool answered = false;
        // How its turn ended, when that happened while its send() had not returned.
        std::optional<RequestReceipt::Ending> ending;
        replyverdict::Judged judged;
        // What the window settled: why it did not take the reply as done (empty: it did).
        std::optional<QString> settled;
        // Of a request sent with send(): where its answer goes.
        std::optional<Promise<Answer>> promise;
    };

    void exchangeEnded(int ticket, RequestReceipt::Ending ending) override;
    void answered(int ticket, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply) override;
    // A promise whose answer, when no continuation takes it, the window tells.
    Promise<Answer> tellingPromise() const;
    // Hands the answer to the promise of a request sent with send(), unless the window has
    // closed or left its session meanwhile; what the window learns from every answer (a write
    // whose outcome is unknown, a server that answers again) it learns first.
    void resolve(const Promise<Answer>& promise, Answer answer);

    std::vector<Entry>::iterator entry(int serial);
    static int ticketOf(const Entry& sent);
    // Hands the window the request as one that got no reply: the pair (-1, 1), under the
    // request's ticket. False when the window went meanwhile.
    bool answerUnanswered(const Entry& sent);
    // Forgets the request; once none is on its way, a close that waited for them goes ahead.
    void remove(int serial);

    AbstractMainWindow* m_window;
    std::vector<Entry> m_entries;
    int m_lastSerial = 0;
};
