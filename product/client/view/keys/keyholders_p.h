#pragma once

// The direct exchange with which the two key user pages ask who already holds a key to their
// document or folder.

#include "gui/window/directexchange.h"

namespace keyholders {

// One blocking exchange (tag 1), judged as every listing is; true when the holders were read.
template <typename Request, typename Reply> bool select(int majorOpcode, const Request& request, Reply& reply)
{
    return directexchange::select(majorOpcode, request, reply).isEmpty();
}

} // namespace keyholders
