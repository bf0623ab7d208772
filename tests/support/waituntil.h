#pragma once

#include <chrono>
#include <functional>

namespace talvessa::test {

// Runs the calling thread's event loop until the condition holds, checking it after every event
// and at least every few milliseconds, for the time given at most; true when the condition holds.
// Unlike QTest::qWaitFor(), it delivers no deferred delete that QCoreApplication::processEvents()
// would not. The limit is a guard against a hang, not a time the test relies on; it stretches
// with timeoutFactor(), as every limit of these waits does.
bool waitUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the event loop until everything posted to this thread before the call has been delivered;
// true when it was in time. A positive sign that a queued step has been carried out, for a test
// that checks that the step changed nothing.
bool waitForPostedEvents(std::chrono::milliseconds limit = std::chrono::seconds(10));

// Looks at the condition every millisecond until it holds, for the time given at most, without
// running the event loop: for a thread that must not run it (an exchange's waiter, a thread
// apart from the client); true when the condition holds.
bool pollUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace talvessa::test
