#pragma once

#include "answer.h"
#include "pending.h"

#include "gui/recordids.h"
#include "gui/replyverdict.h"

#include "component/common.h"
#include "tag.h"

#include <QString>

#include <string>

namespace google::protobuf {
class MessageLite;
}

// The exchanges of a window, wizard, dock or picker with the server beside the bus: no audit
// record, nothing broadcast. Its reply is judged by the judge that judges the bus's replies
// (replyverdict::judge), and a usable reply counts as the server answering again: every window
// whose write's outcome is unknown reads it back, as after a reply it heard on the bus.
namespace directexchange {

// Sends the request on an exchange of its own and returns at once; the answer comes from the event
// loop to the continuation set on the Pending (then()). Nothing waits for it. A request that does
// not serialize is NotSent; one that left and then failed in the client is Unknown (a write) or a
// read with no usable reply.
Pending<Answer> send(int majorOpcode, int minorOpcode, const std::string& payload);
Pending<Answer> send(
    int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode = common::tag::Plain);

// The records of a listing's reply that are kept under a valid id, the first of each id, in reply
// order; nothing when the answer holds no reply of that type.
template <typename Reply, typename RecordsOf, typename IdOf, typename Each>
void forEachListed(const Answer& answer, RecordsOf recordsOf, IdOf idOf, const char* what, Each each)
{
    const Reply* reply = answer.reply<Reply>();
    if (!reply)
        return;
    for (const auto* record : recordids::Listable(recordsOf(*reply), idOf, what))
        each(*record);
}

// The blocking exchanges below wait in a nested event loop; they give way to send().

// What an exchange brought: the judge's verdict, the reply payload and the error pair, (0, 0) for
// a reply without error, the server's pair for its refusal, the client's pair of common::noreply
// when no usable reply came. A failing cryptographic library counts as a failed exchange.
struct Exchanged
{
    replyverdict::Judged judged;
    std::string reply;
    common::Ercode majorErcode = common::noreply::Major;
    common::Ercode minorErcode = common::noreply::NotSent;
};

Exchanged exchange(int majorOpcode, int minorOpcode, const std::string& payload);
// The request serialized first; one that does not serialize is NotSent.
Exchanged exchange(
    int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode = common::tag::Plain);

// True when the server answered without an error pair; the reply payload is then in reply.
bool exchange(int majorOpcode, int minorOpcode, const std::string& payload, std::string& reply);
// True when the server answered without an error pair and the reply parsed into reply.
bool exchange(
    int majorOpcode, const google::protobuf::MessageLite& request, google::protobuf::MessageLite& reply);

// A listing judged by the whole reply: the empty string when it is Done (the reply then parsed
// into reply), else why not, in the words the user reads.
QString select(int majorOpcode, const google::protobuf::MessageLite& request,
    google::protobuf::MessageLite& reply, int minorOpcode = common::tag::Plain);
// The same, handing back the judge's verdict on the reply too: its recordGone says that the
// server no longer holds what the select named.
QString select(int majorOpcode, const google::protobuf::MessageLite& request,
    google::protobuf::MessageLite& reply, replyverdict::Judged& judged, int minorOpcode = common::tag::Plain);

// Exchanges the request and hands `each` the records of the reply's listing that are kept under
// a valid id, the first of each id, in reply order. False, with nothing handed over, when the
// listing was not read.
template <typename Reply, typename RecordsOf, typename IdOf, typename Each>
bool forEachListed(int opcode, const google::protobuf::MessageLite& request, RecordsOf recordsOf, IdOf idOf,
    const char* what, Each each)
{
    Reply reply;
    if (!select(opcode, request, reply).isEmpty())
        return false;
    for (const auto* record : recordids::Listable(recordsOf(reply), idOf, what))
        each(*record);
    return true;
}

} // namespace directexchange
