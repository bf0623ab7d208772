#pragma once

#include "gui/window/pending.h"
#include "network/exchangeflight.h"

#include "message3.pb.h"
#include "users3.pb.h"

#include <QPair>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AbstractMainWindow;
class TextReader;

// Whom a message went to: its To and its Cc recipients, in the server's order. Blind copies
// never show.
struct MessageAddressees
{
    qelt::data::Users to;
    qelt::data::Users cc;
};

// The page of a message: its header block (From, Created, Modified, Subject, To, Cc) and body,
// followed by every earlier message of its chain, the blocks separated by horizontal rules. What
// the page shows that the message itself does not hold (the earlier messages, and whom each went
// to) is read from the server once, its reads sent together; the page is then rendered under any
// of the four filters (copied to the clipboard, exported to a text file, exported to a PDF file,
// printed) without reading again, so that it holds only messages whose senders allow every use
// asked for. A message that may not be viewed never appears.
class MessagePage
{
public:
    // What a page is read for: the whole page, the earlier messages alone (what an answer
    // answers), or whom the message went to alone (a page built already).
    enum class Parts {
        Whole,
        Earlier,
        Addressees,
    };

    // One message of the page and whom it went to.
    struct Entry
    {
        qelt::data::Message message;
        MessageAddressees addressees;
    };

    // Reads what the parts of the page of the message need, as one job of the window
    // (ActionJob): its reads go together, and once the chain has come, those of whom each earlier
    // message went to join the same job. handOver is given the page once, as the job ends: every
    // read landed, or the user's Cancel ended the job, which the job told over the window
    // (cancelled()). A read that failed leaves its part empty and says why (whyNotRead). The
    // window's close and its session's end kill the job: every read of the page still out is
    // given up, the chain's follow-ups included, and nothing is handed over.
    static void read(AbstractMainWindow* window, const qelt::data::Message& message, Parts parts,
        std::function<void(const MessagePage& page)> handOver);

    // The page under the filters and, second, the earlier messages alone.
    QPair<QString, QString> render(bool copy, bool text, bool pdf, bool print) const;
    // Whom the message itself went to.
    const MessageAddressees& addressees() const { return m_message.addressees; }
    // The message of the page, and the same message as it changed since (its permissions, its
    // subject): the page shows it so without reading again.
    const qelt::data::Message& message() const { return m_message.message; }
    void setMessage(const qelt::data::Message& message) { m_message.message = message; }
    // Why a part of the page could not be read; empty when every read was done.
    const QString& whyNotRead() const { return m_whyNotRead; }
    // The action the page's reads went out in (that which opened the window that shows it);
    // none when nothing was read.
    const ExchangeFlight::ActionHandle& action() const { return m_action; }
    // Whether the user's own Cancel gave up a read of the page: no failure, and told once, by the
    // page's job, as the window tells a Cancel (AbstractMainWindow::tellCancelled).
    bool cancelled() const { return m_cancelled; }

private:
    struct Reading;

    Parts m_parts = Parts::Whole;
    Entry m_message;
    std::vector<Entry> m_earlier;
    QString m_whyNotRead;
    ExchangeFlight::ActionHandle m_action;
    bool m_cancelled = false;
};

// What the message browser, reader and editor show of a message's chain: a read-only rich-text
// pane that the viewer creates without a parent; the window that lays the pane out becomes its
// owner.
class MessageViewer
{
public:
    MessageViewer();
    virtual ~MessageViewer();

    MessageViewer(const MessageViewer&) = delete;
    MessageViewer& operator=(const MessageViewer&) = delete;

    // Whether the message may appear on a page built under these filters.
    static bool canDisplayMessage(
        const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print);

    TextReader* getTextReader() const { return m_textReader; }

protected:
    TextReader* m_textReader; // owned by the window that lays it out
};

// The HTML block of one message: its header lines and its body. The subject and the names are
// plain text and are escaped; the body is the message's own rich text.
QString FormatMessageReplyContent(const qelt::data::Message& message, const MessageAddressees& addressees);
// The users' alphabetical names ("Last, First Middle") joined by "; ", in list order.
QString FormatUserNames(const qelt::data::Users& users);
// "RE: " and the subject of the message answered or forwarded.
QString FormatMessageReplySubject(const qelt::data::Message& message);

// The users entered in one recipient field of a message, or every recipient of it, read as a
// listing is: the users in the server's order, or why they could not be read.
struct MessageUsers
{
    qelt::data::Users users;
    QString whyNotRead;
    // Whether the server replied, a refusal included: a read without a reply says nothing of the
    // message, only that the server was not reached or did not answer.
    bool answered = false;
    // The action the read went out in, which the reader asks whether the user cancelled it.
    ExchangeFlight::ActionHandle action;
    // Whether the user's own Cancel gave the read up.
    bool cancelled = false;
};
Pending<MessageUsers> ReadMessageUsers(int messageId, qelt::data::Message_ufield field);
Pending<MessageUsers> ReadEveryMessageUser(int messageId);
