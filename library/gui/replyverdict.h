#pragma once

#include "component/common.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}

// The one judge of what became of a request: every reply a window hears for a request of its own,
// through the bus or a direct exchange, is turned into a verdict here, from its error pair, its
// parse and its diagnostic, so that two windows never read the same reply two ways and no window
// decides anything from the text it shows.
namespace replyverdict {

enum class Verdict {
    // The server did what was asked.
    Done,
    // The server answered and did not do it, or a read got no usable reply; why says why, in the
    // user's words.
    Refused,
    // A write left and no usable reply came (Cancel in the waiting dialog, the deadline, a
    // connection broken after sending, a reply too large to read): nobody knows whether the
    // server did it. A window reads the record back when the server next answers.
    Unknown,
    // The request never left (no connection, a request that did not serialize): nothing was done.
    NotSent,
};

// Whether a reply the server sent came: one of the client's own pairs (common::noreply) says
// that no usable reply came, none at all or one too large to be read.
enum class Received {
    Usable,
    None,
    TooLarge,
};

// A reply judged: the verdict, why it is not Done in the user's words, and whether the refusal
// says that the record the request named no longer exists (the window then treats it as deleted).
struct Judged
{
    Verdict verdict = Verdict::NotSent;
    QString why;
    bool recordGone = false;
    // Whether the user's own Cancel (or the session's end) gave the request up before anything
    // could come of it: a read that got no reply, or a request that never left. Never of a write
    // that left, whose outcome is Unknown.
    bool cancelled = false;
    // The SQLSTATE of the reply's diagnostic, packed (common::sqlstate); Success when it holds
    // none. A window that says more of one refusal (a name another record has) decides on it.
    std::int32_t state = 0;
    // Whether a usable reply came at all; of a request that got none, why not.
    Received received = Received::Usable;
    // The reply parsed as its operation's reply message; null when it has none or did not parse.
    std::shared_ptr<google::protobuf::Message> reply;
};

// Judges the reply to a request of this operation. The operation's reply message tells what
// "done" means: a write's reply (one with a return code) is done when its return code is not 0
// and its diagnostic holds no SQLSTATE, a read's when its diagnostic holds none, and an operation
// without a reply message is done by the error pair (0, 0) alone. The client's own pairs of
// common::noreply are Unknown (the request left) or NotSent (it did not).
Judged judge(common::Opcode majorOpcode, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply);
// The same judge of a reply parsed already by parse(), where it was received: it is not parsed again.
Judged judge(common::Opcode majorOpcode, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply, std::shared_ptr<google::protobuf::Message> parsed);

// The reply parsed as its operation's reply message; null when the operation has none or the reply
// does not parse as it. It reads nothing but the reply and the generated messages, so that a reply
// of many megabytes is parsed on the thread that received it (ExchangeFlight::Reader).
std::shared_ptr<google::protobuf::Message> parse(common::Opcode majorOpcode, const std::string& reply);

// The outcome code of a logon (AuthenticateUser) whose reply came: 0 when it was granted, else
// what refused it (63 a wrong password, 90 an unknown user, 80 a session the gateway could not
// install, a database failure...). The logon's outcomes are not told by a reply message but by
// the code the server and the gateway write into the major error code of its pair, and the
// console tells each of them in its own words: this is the one place that reads the pair for
// them. Nothing when no usable reply came (Judged::received), which the judge decides as for
// every reply, whatever a broken-off header said.
std::optional<common::Ercode> logonOutcome(common::Ercode majorErcode, const Judged& judged);

// Whether the operation writes (an insert, update or delete), whose unknown outcome the window
// learns by reading the record back.
bool writes(common::Opcode majorOpcode);

// The text a window shows over its own words for a request that was not done: the outcome of a
// request whose verdict is Unknown is told as unknown whatever the window would say of a refusal.
QString toldAs(Verdict verdict, const QString& text);

} // namespace replyverdict
