#pragma once

#include "gui/recordids.h"
#include "gui/replyreason.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QString>

#include <string>

namespace google::protobuf {
class MessageLite;
}

namespace directexchange {

// One blocking exchange with the server for a window's own use, tag 1: serializes the request,
// exchanges it and parses the reply payload into reply. False when serializing, the exchange or
// parsing fails. The reply header's error pair is not looked at: a payload that parses is used.
bool exchange(int opcode, const google::protobuf::MessageLite& request, google::protobuf::MessageLite& reply);

// The same exchange, giving the reply payload and the error pair: (0, 0) for a reply without
// error, the server's pair for its refusal, the client's pair of common::noreply when no usable
// reply came back.
void exchange(int opcode, const google::protobuf::MessageLite& request, std::string& replyPayload,
    common::Ercode& majorErcode, common::Ercode& minorErcode);

// A listing judged by the whole reply: the exchange gave a reply without error, it parses and its
// diagnostic holds no SQLSTATE. The empty string then, else why not, in the words the user reads.
template <typename Reply>
QString select(int opcode, const google::protobuf::MessageLite& request, Reply& reply)
{
    std::string payload;
    common::Ercode majorErcode = -1;
    common::Ercode minorErcode = 1;
    exchange(opcode, request, payload, majorErcode, minorErcode);
    return replyreason::whyNotRead(majorErcode, minorErcode, payload, reply);
}

// Exchanges the request as exchange() does and hands `each` the records of the reply's listing
// that are kept under a valid id, the first of each id, in reply order. False, with nothing
// handed over, when serializing, the exchange or parsing fails.
template <typename Reply, typename RecordsOf, typename IdOf, typename Each>
bool forEachListed(int opcode, const google::protobuf::MessageLite& request, RecordsOf recordsOf, IdOf idOf,
    const char* what, Each each)
{
    Reply reply;
    if (!exchange(opcode, request, reply))
        return false;
    for (const auto* record : recordids::Listable(recordsOf(reply), idOf, what))
        each(*record);
    return true;
}

} // namespace directexchange
