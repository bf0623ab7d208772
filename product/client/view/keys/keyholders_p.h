#pragma once

// What the two key user pages share: the direct exchange that asks who already holds a key to
// the object, and the picker modes after which the page's completeness may have changed.

#include "gui/pickers/selectuserswidget.h"
#include "network/messagedispatcher.h"

#include <string>

namespace keyholders {

// One blocking exchange (tag 1); true when a reply came back and parsed. Its diagnostic record
// is not examined.
template <typename Request, typename Reply> bool select(int majorOpcode, const Request& request, Reply& reply)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    MessageDispatcher dispatcher(majorOpcode, 1, payload);
    return dispatcher.dispatch() && reply.ParseFromString(dispatcher.getReply());
}

inline bool completenessMode(const SelectUsersWidget& picker, int mode)
{
    return mode == picker.modeHomeGroupsListed || mode == picker.modeUserGroupsListed
        || mode == picker.modeNoSelected || mode == picker.modeSelectedListed;
}

} // namespace keyholders
