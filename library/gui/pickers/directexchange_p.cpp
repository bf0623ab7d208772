/*
 * Sends one serialized protobuf request through a MessageDispatcher under tag 1 and waits for the
 * outcome. One overload parses the reply straight into a message and reports success as a bool;
 * the other hands back the raw payload with an error pair, which the header's select() judges.
 */
#include "directexchange_p.h"

#include "network/messagedispatcher.h"

#include <google/protobuf/message_lite.h>

#include <exception>

namespace directexchange {

bool exchange(int opcode, const google::protobuf::MessageLite& request, google::protobuf::MessageLite& reply)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    MessageDispatcher dispatcher(opcode, 1, payload);
    if (!dispatcher.dispatch())
        return false;
    return reply.ParseFromString(dispatcher.getReply());
}

void exchange(int opcode, const google::protobuf::MessageLite& request, std::string& replyPayload,
    common::Ercode& majorErcode, common::Ercode& minorErcode)
{
    // Set before anything can fail, so a request that does not serialize, or a dispatch that
    // throws, leaves the pair at (-1, 1) rather than at the (0, 0) of success.
    majorErcode = -1;
    minorErcode = 1;
    std::string payload;
    if (!request.SerializeToString(&payload))
        return;
    try {
        MessageDispatcher dispatcher(opcode, 1, payload);
        if (!dispatcher.dispatch()) {
            majorErcode = dispatcher.noReplyMajorErcode();
            minorErcode = dispatcher.noReplyMinorErcode();
            return;
        }
        majorErcode = dispatcher.getMajorErcode();
        minorErcode = dispatcher.getMinorErcode();
        replyPayload = dispatcher.getReply();
    } catch (const std::exception& error) {
        // A failing cryptographic library is one more exchange without a usable reply.
        qWarning("Direct exchange %d failed: %s", opcode, error.what());
    }
}

} // namespace directexchange
