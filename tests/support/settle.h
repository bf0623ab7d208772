#pragma once

#include <chrono>

class QWidget;

namespace talvessa::test {

// Runs the event loop until no exchange of this thread is in flight, what their landings posted
// has run (the continuations, and the requests they make in turn) and every list holds the rows
// of the listings it was given (ListingSlices), for the time given at most; true when the client
// settled. What a test does after an action whose requests do not wait.
bool settle(std::chrono::milliseconds limit = std::chrono::seconds(10));

// A step of a modal answer (ModalAnswer::run) that settles: what the step before asked for (a
// picker's listing) has come and is shown before the next step, as a user waits to see it.
inline void settleStep(QWidget*)
{
    settle();
}

} // namespace talvessa::test
