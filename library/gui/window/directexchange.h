#pragma once

#include "answer.h"
#include "pending.h"

#include "gui/recordids.h"
#include "gui/replyverdict.h"

#include "component/common.h"
#include "tag.h"

#include <QString>

#include <string>
#include <type_traits>

namespace google::protobuf {
class MessageLite;
}

// The exchanges of a window, wizard, dock or picker with the server beside the bus: no audit
// record, nothing broadcast. Its reply is judged by the judge that judges the bus's replies
// (replyverdict::judge), and a usable reply counts as the server answering again: every window
// whose write's outcome is unknown reads it back, as after a reply it heard on the bus.
namespace directexchange {

// What the user's Cancel of the action does to a write of it that has left: its reply is still
// awaited and is its answer, as for every write a window sends; a write that only serves the end
// of the session is given up with the rest.
enum class AtCancel { AwaitWrite, GiveUp };

// Sends the request on an exchange of its own and returns at once; the answer comes from the event
// loop to the continuation set on the Pending (then()). Nothing waits for it. A request that does
// not serialize is NotSent; one that left and then failed in the client is Unknown (a write) or a
// read with no usable reply. One asked of a session that ends before it is answered, or made when
// no session is held, is never answered: its continuation does not run.
Pending<Answer> send(
    int majorOpcode, int minorOpcode, const std::string& payload, AtCancel atCancel = AtCancel::AwaitWrite);
Pending<Answer> send(int majorOpcode, const google::protobuf::MessageLite& request,
    int minorOpcode = common::tag::Plain, AtCancel atCancel = AtCancel::AwaitWrite);
// The same for a request sent by its type: it travels under its operation's code, and its
// continuation is handed the answer typed by the operation's reply.
template <typename Request, typename = std::enable_if_t<common::isServerRequest<Request>>>
Pending<AnswerTo<Request>> send(
    const Request& request, int minorOpcode = common::tag::Plain, AtCancel atCancel = AtCancel::AwaitWrite)
{
    return send(common::opcodeOf<Request>, request, minorOpcode, atCancel).template as<AnswerTo<Request>>();
}

// The records of a listing's reply that are kept under a valid id, the first of each id, in reply
// order; nothing when its reply did not parse.
template <typename Reply, typename RecordsOf, typename IdOf, typename Each>
void forEachListed(const Typed<Reply>& answer, RecordsOf recordsOf, IdOf idOf, const char* what, Each each)
{
    const Reply* reply = answer.reply();
    if (!reply)
        return;
    for (const auto* record : recordids::Listable(recordsOf(*reply), idOf, what))
        each(*record);
}

} // namespace directexchange
