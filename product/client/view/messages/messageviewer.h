#pragma once

#include "message3.pb.h"
#include "users3.pb.h"

#include <QPair>
#include <QString>

class TextReader;

// Who asks SelectMessageUsers for the recipients: the browser and the editor, or the reader.
// The request is the same for both; callers that must leave the logged-on user out of the list
// filter it themselves.
enum ExcludeUserOption {
    ExcludeNoUser = 0,
    ExcludeSessionUser = 1,
};

// The page of a message: its header block (From, Created, Modified, Subject, To, Cc) and body,
// followed by every earlier message of its chain, the blocks separated by horizontal rules. The
// page is built with blocking exchanges with the server (the chain, and the To and Cc recipients
// of every message placed on it) and can be filtered by four uses — copied to the clipboard,
// exported to a text file, exported to a PDF file, printed — so that it holds only messages whose
// senders allow every use asked for. A message that may not be viewed never appears.
//
// The viewer owns a read-only rich-text pane that it creates without a parent; the window that
// lays the pane out becomes its owner.
class MessageViewer
{
public:
    MessageViewer();
    virtual ~MessageViewer();

    MessageViewer(const MessageViewer&) = delete;
    MessageViewer& operator=(const MessageViewer&) = delete;

    // Builds the page under the four filters (copy, text file, PDF file, print) and shows it.
    void displayMessageChain(const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print);
    // The whole page and, second, the earlier messages of the chain alone.
    QPair<QString, QString> getMessageChain(
        const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print) const;
    // Whether the message may appear on a page built under these filters.
    static bool canDisplayMessage(
        const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print);

    TextReader* getTextReader() const { return m_textReader; }

protected:
    TextReader* m_textReader; // owned by the window that lays it out
};

// The HTML block of one message: its header lines and its body. The subject and the names are
// plain text and are escaped; the body is the message's own rich text.
QString FormatMessageReplyContent(const qelt::data::Message& message);
// The users' alphabetical names ("Last, First Middle") joined by "; ", in list order.
QString FormatUserNames(const qelt::data::Users& users);
// "RE: " and the subject of the message answered or forwarded.
QString FormatMessageReplySubject(const qelt::data::Message& message);
// The users entered in one recipient field of the message, in the server's order; empty when
// the exchange fails or its reply does not parse.
qelt::data::Users SelectMessageUsers(
    const qelt::data::Message& message, qelt::data::Message_ufield field, ExcludeUserOption option);
// The same read judged as a listing is: the empty string when users holds what the server keeps,
// else why the users could not be read, in the words the user reads.
QString ReadMessageUsers(
    const qelt::data::Message& message, qelt::data::Message_ufield field, qelt::data::Users& users);
