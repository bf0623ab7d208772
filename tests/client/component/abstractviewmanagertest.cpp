// A view manager sorts replies by their error pair, as the windows do.

#include "recorders.h"

#include <gtest/gtest.h>

TEST(AbstractViewManager, ErrorPairSendsRepliesToProcessError)
{
    struct Case
    {
        int majorErcode;
        int minorErcode;
        bool error;
    };
    // One non-zero code is enough for an error, whatever its sign: {0, 5} and {3, 0} both count,
    // and only {0, 0} is a plain reply.
    const Case cases[] = {{0, 0, false}, {0, 5, true}, {3, 0, true}, {-1, 1, true}, {80, 1, true}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.majorErcode << ", " << testCase.minorErcode);
        // Declared before the manager that is given it, so it outlives the manager.
        BusLog log;
        RecordingManager manager(nullptr, "manager", log);

        manager.receiveReply(37, -35, "request", testCase.majorErcode, testCase.minorErcode, "reply");

        const BusEntry expected = testCase.error
            ? BusEntry::heardError(
                "manager", 37, -35, "request", testCase.majorErcode, testCase.minorErcode, "reply")
            : BusEntry::heardReply("manager", 37, -35, "request", 0, 0, "reply");
        // Comparing the whole log shows that one handler heard the reply, not both.
        EXPECT_EQ(log.entries, std::vector<BusEntry> {expected});
    }
}
