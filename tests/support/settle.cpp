#include "support/settle.h"

#include "support/waituntil.h"

#include "network/exchangeflight.h"

namespace talvessa::test {

bool settle(std::chrono::milliseconds limit)
{
    // A continuation may start the next request of its action: the client has settled once a
    // turn of the event loop started none.
    for (int turn = 0; turn < 100; ++turn) {
        if (!waitUntil([] { return ExchangeFlight::inFlight() == 0; }, limit) || !waitForPostedEvents(limit))
            return false;
        if (ExchangeFlight::inFlight() == 0)
            return true;
    }
    return false;
}

} // namespace talvessa::test
