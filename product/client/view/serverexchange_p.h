#pragma once

// One direct exchange with the server for the document windows, wizards and docks that need an
// answer on the spot. Private to the client's view library.

#include "network/messagedispatcher.h"

#include <QtGlobal>

#include <exception>
#include <string>

namespace serverexchange {

// True when the exchange delivered a reply (whatever its error pair), which is then in reply.
// A failing cryptographic library counts as a failed exchange instead of escaping the caller.
inline bool Exchange(int majorOpcode, int minorOpcode, const std::string& request, std::string& reply)
{
    try {
        MessageDispatcher dispatcher(majorOpcode, minorOpcode, request);
        if (!dispatcher.dispatch())
            return false;
        reply = dispatcher.getReply();
        return true;
    } catch (const std::exception& error) {
        qWarning("Direct exchange %d failed: %s", majorOpcode, error.what());
        return false;
    }
}

} // namespace serverexchange
