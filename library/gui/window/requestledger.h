#pragma once

#include "component/common.h"

#include <QString>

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
// sent it. A reply answers a request of the same opcode, tag and payload; the gateway stamps an
// update of a message (opcode 61) with its modification time before it sends it, so that
// payload is compared without the stamp.
//
// A window that is closing, or whose session ended, sends nothing, and once its session ended it
// is handed no request. While one of the window's own requests waits for the server, a close
// from the window system waits for its reply (AbstractMainWindow::OwnExchange). A request made
// while another exchange runs is sent once that one has ended and answered later; a request whose
// emit returned with no reply delivered (the exchange broke off after the reply's header) is
// answered by the ledger as one without any reply, with the error pair (-1, 1), through the
// window's receiveReply.
class RequestLedger
{
public:
    // A request the window sent: its codes and payload as they went out, and what it concerned
    // (a folder's name, a key's holder, the text a refusal shows) as the window gave it.
    struct Request
    {
        int serial = 0; // tells the requests of one ledger apart
        common::Opcode majorOpcode = 0;
        common::Opcode minorOpcode = 0;
        std::string payload;
        QString context;
    };
    // The request of this window that a reply answers; nothing when another window sent it.
    using Asked = std::optional<Request>;

    // What became of a request by the time send() returned.
    enum class Outcome {
        // The window is closing or its session ended (also while the request was on its way,
        // when no reply came), or the request did not serialize.
        NotSent,
        Answered, // the window has been handed the reply (a local request: it was delivered)
        Held, // another exchange runs: the request goes once it has ended, and its reply later
        Gone, // the window was deleted meanwhile: its caller touches nothing of it any more
    };
    struct Sent
    {
        Outcome outcome = Outcome::NotSent;
        Request request;
        // Of an answered request, why the server did not do it, as the window settled it; empty
        // when it did, or when the window did not say.
        QString failure;
    };

    explicit RequestLedger(AbstractMainWindow* window);
    ~RequestLedger();
    RequestLedger(const RequestLedger&) = delete;
    RequestLedger& operator=(const RequestLedger&) = delete;

    // Emits the request through the window's deliverRequest. Only server operations (positive
    // opcodes) are noted and waited for; a local request is only delivered.
    Sent send(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& payload,
        const QString& context = QString());
    Sent send(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const google::protobuf::MessageLite& request, const QString& context = QString());

    // The request of this window that the reply with these codes and echoed request answers, which
    // then waits no longer; nothing for another window's request, and for every reply once the
    // window's session ended.
    Asked take(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

    // Tells the sender of a request, while its send() has not returned, why the server did not
    // do it (empty: it did); send() gives it back in Sent::failure. False for a request answered
    // after its sender returned, which has nobody to tell: the window tells the user itself.
    bool settle(const Request& request, const QString& failure);

    // Whether a request of this opcode that the window sent is on its way: its reply has not
    // come, or its sender has not returned yet.
    bool waits(common::Opcode majorOpcode) const;

private:
    struct Entry
    {
        Request request;
        bool senderWaits = true; // its send() has not returned
        bool answered = false;
        QString failure;
    };

    std::vector<Entry>::iterator entry(int serial);

    AbstractMainWindow* m_window;
    std::vector<Entry> m_entries;
    int m_lastSerial = 0;
};
