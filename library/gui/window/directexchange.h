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

namespace detail {
Pending<Answer> sendPayload(int majorOpcode, int minorOpcode, const std::string& payload, AtCancel atCancel);
Pending<Answer> sendMessage(
    int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode, AtCancel atCancel);
} // namespace detail

// Sends the request on an exchange of its own and returns at once; the answer comes from the event
// loop to the continuation set on the Pending (then()), typed by the reply of the operation whose
// code the request travels under. Nothing waits for it. A request that does not serialize is
// NotSent; one that left and then failed in the client is Unknown (a write) or a read with no
// usable reply. One asked of a session that ends before it is answered, or made when no session
// is held, is never answered: its continuation does not run.
template <typename Request, typename = std::enable_if_t<common::isServerRequest<Request>>>
Pending<AnswerTo<Request>> send(
    const Request& request, int minorOpcode = common::tag::Plain, AtCancel atCancel = AtCancel::AwaitWrite)
{
    return send<common::opcodeOf<Request>>(request, minorOpcode, atCancel);
}
// The same for a request that names the operation Code it travels under, which types its answer:
// a message that no one operation of the table takes, whose code its type cannot tell; one of a
// type the table names goes only under its own operation.
template <common::Opcode Code, typename Message,
    typename = std::enable_if_t<std::is_convertible_v<const Message*, const google::protobuf::MessageLite*>>>
Pending<AnswerOf<Code>> send(
    const Message& request, int minorOpcode = common::tag::Plain, AtCancel atCancel = AtCancel::AwaitWrite)
{
    static_assert(
        common::mayTravelUnder<Message, Code>(), "a request of this type travels under another operation");
    return detail::sendMessage(Code, request, minorOpcode, atCancel).template as<AnswerOf<Code>>();
}
// The same for a request of the operation Code that its sender serialized (to wipe a secret it
// carried once it went), or that carries no message (an empty payload).
template <common::Opcode Code>
Pending<AnswerOf<Code>> send(const std::string& payload, int minorOpcode = common::tag::Plain,
    AtCancel atCancel = AtCancel::AwaitWrite)
{
    return detail::sendPayload(Code, minorOpcode, payload, atCancel).template as<AnswerOf<Code>>();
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
