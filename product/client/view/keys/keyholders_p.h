#pragma once

// The direct exchange with which the two key user pages ask who already holds a key to their
// document or folder.

#include "network/messagedispatcher.h"

#include "tag.h"

#include <string>

namespace keyholders {

// One blocking exchange (tag 1); true when a reply came back and parsed. Its diagnostic record
// is not examined.
template <typename Request, typename Reply> bool select(int majorOpcode, const Request& request, Reply& reply)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    MessageDispatcher dispatcher(majorOpcode, common::tag::Plain, payload);
    return dispatcher.dispatch() && reply.ParseFromString(dispatcher.getReply());
}

} // namespace keyholders
