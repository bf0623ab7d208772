#include "directexchange_p.h"

#include "network/messagedispatcher.h"

#include <google/protobuf/message_lite.h>

#include <string>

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

} // namespace directexchange
