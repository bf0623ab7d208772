#include "support/settle.h"

#include "support/waituntil.h"

#include "gui/window/listingslices.h"
#include "network/exchangeflight.h"

namespace talvessa::test {

namespace {

// Nothing on its way, and every list has the rows of its listings.
bool still()
{
    return ExchangeFlight::inFlight() == 0 && ListingSlices::listsBusy() == 0;
}

} // namespace

bool settle(std::chrono::milliseconds limit)
{
    // A continuation may start the next request of its action, and a listing's last slice what
    // follows it: the client has settled once a turn of the event loop started none.
    for (int turn = 0; turn < 100; ++turn) {
        if (!waitUntil(still, limit) || !waitForPostedEvents(limit))
            return false;
        if (still())
            return true;
    }
    return false;
}

} // namespace talvessa::test
