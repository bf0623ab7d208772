// When an exchange is given up, with the client's own limits, on a clock the test moves: the
// time follows what arrives, never the length a header announces.

#include "network/exchangedeadline.h"

#include "network/messagechannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = ExchangeDeadline::Clock;

ExchangeDeadline::Limits clientLimits()
{
    ExchangeDeadline::Limits limits;
    limits.silence = MessageChannel::m_DefaultReceiveTimeout;
    limits.requestFloorRate = MessageChannel::m_FloorRate;
    limits.floorBytes = MessageChannel::m_DefaultReplyFloorBytes;
    limits.floorWindow = MessageChannel::m_DefaultReplyFloorWindow;
    return limits;
}

// How a reply arrives after its header, pace by pace: pieces of `piece` bytes, one every
// `every`, `bytes` in all; then nothing more. Whatever its header announced: the deadline never
// hears of it.
struct Pace
{
    std::size_t piece;
    std::chrono::milliseconds every;
    std::size_t bytes;
};

struct Arrival
{
    const char* name;
    std::vector<Pace> paces;
    // When the exchange is given up, after the request started to go out; none: the last byte
    // came first, so the reply came whole.
    std::optional<std::chrono::milliseconds> givenUpAfter;
};

void PrintTo(const Arrival& a, std::ostream* os)
{
    *os << a.name;
}

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

const Arrival arrivals[] = {
    // A header that announces 60 MiB, then a byte a second: given up after the minute any reply
    // has, not after the 16 minutes the announced length takes at 64 KiB a second.
    {"SixtyMiBAnnouncedAByteASecond", {{1, 1s, 1000}}, 60s},
    {"SixtyMiBAnnouncedTenBytesASecond", {{1, 100ms, 10000}}, 60s},
    // 4 MiB at 200 KiB a second: 20 s, within the minute.
    {"FourMiBAt200KiBASecond", {{200 * KiB, 1s, 4 * MiB}}, std::nullopt},
    // 60 MiB at 200 KiB a second: five minutes, moving all the time.
    {"SixtyMiBAt200KiBASecond", {{200 * KiB, 1s, 60 * MiB}}, std::nullopt},
    // Just over the floor, 64 KiB every 9 s: nearly ten minutes, slow but moving.
    {"FourMiBAt64KiBEveryNineSeconds", {{64 * KiB, 9s, 4 * MiB}}, std::nullopt},
    // Below it, 32 KiB every 6 s: given up at the end of the minute.
    {"FourMiBAt32KiBEverySixSeconds", {{32 * KiB, 6s, 4 * MiB}}, 60s},
    // Fast, then a byte a second: within the minute, given up at its end; past it, 10 s after
    // the last 64 KiB came.
    {"TenMiBFastThenAByteASecond", {{1 * MiB, 1s, 10 * MiB}, {1, 1s, 1000}}, 60s},
    {"HundredMiBFastThenAByteASecond", {{1 * MiB, 1s, 100 * MiB}, {1, 1s, 1000}}, 110'100ms},
    {"HundredMiBFastThenNothing", {{1 * MiB, 1s, 100 * MiB}}, 110'100ms},
};

class GivenUp : public testing::TestWithParam<Arrival>
{
};

// Moves the clock from piece to piece: the exchange ends the first time its deadline has passed
// before the next piece comes, or when the last piece came and its deadline passes.
TEST_P(GivenUp, WhenWhatArrivesStopsMovingFastEnough)
{
    const Arrival& a = GetParam();
    const Clock::time_point start {};
    ExchangeDeadline deadline;
    deadline.start(start, 200, clientLimits());
    // The header comes 100 ms after the request started to go out.
    Clock::time_point now = start + 100ms;
    deadline.replyHeaderReceived(now);

    std::optional<Clock::time_point> givenUp;
    for (const Pace& pace : a.paces) {
        for (std::size_t arrived = 0; arrived < pace.bytes && !givenUp;) {
            now += pace.every;
            if (deadline.deadline() <= now) {
                givenUp = deadline.deadline();
                break;
            }
            const std::size_t piece = std::min(pace.piece, pace.bytes - arrived);
            deadline.received(now, piece);
            arrived += piece;
        }
    }
    if (!a.givenUpAfter) {
        EXPECT_FALSE(givenUp)
            << "given up " << std::chrono::duration_cast<std::chrono::milliseconds>(*givenUp - start).count()
            << " ms after the start";
        return;
    }
    if (!givenUp)
        givenUp = deadline.deadline();
    // On top: the 3 ms that the request's 200 bytes take at the request's floor rate.
    EXPECT_GE(*givenUp - start, *a.givenUpAfter);
    EXPECT_LE(*givenUp - start, *a.givenUpAfter + 4ms);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, GivenUp, testing::ValuesIn(arrivals),
    [](const testing::TestParamInfo<Arrival>& info) { return info.param.name; });

// Nothing after the header: the minute any reply has, however long the header says the reply is.
// A large request has the time its own bytes take at 64 KiB a second on top. Bytes before the
// header, and a zero receive time-out, change nothing.
TEST(ExchangeDeadline, SilenceEndsTheExchangeAfterTheRequestsAllowance)
{
    const Clock::time_point start {};
    struct Case
    {
        const char* name;
        std::size_t requestLength;
        std::chrono::milliseconds silence;
        Clock::time_point expected;
    } cases[] = {
        {"SmallRequest", 100, 60s, start + 60s + 2ms},
        {"SixteenMiBRequest", 16 * MiB, 60s, start + 60s + 256s},
        {"WithoutLimit", 100, 0ms, Clock::time_point::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeDeadline::Limits limits = clientLimits();
        limits.silence = c.silence;
        ExchangeDeadline deadline;
        deadline.start(start, c.requestLength, limits);
        deadline.received(start + 1s, 10 * MiB);
        deadline.start(start + 5s, c.requestLength, limits);
        EXPECT_LT(std::chrono::abs(deadline.deadline() - c.expected), 2ms);
        deadline.replyHeaderReceived(start + 2s);
        EXPECT_LT(std::chrono::abs(deadline.deadline() - c.expected), 2ms);
    }
}

} // namespace
