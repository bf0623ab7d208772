/*
 * Checks that a failed QELT_ASSERT logs one LM_ERROR text through ACE and lets the function carry
 * on, while one that holds logs nothing.
 */
#include "database/lib/qeltassert.h"

#include "support/logcapture.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

namespace {

int guarded(int value)
{
    QELT_ASSERT(value > 0);
    // Reached with -4 as well, since the failed assertion returns; the 0 that comes back proves
    // it.
    return value > 0 ? value : 0;
}

} // namespace

TEST(QeltAssert, LogsTheExpressionAndGoesOn)
{
    talvessa::test::LogCapture capture;
    EXPECT_EQ(guarded(-4), 0);
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("ACE_ASSERT: file ")) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains("qeltasserttest.cpp, line "));
    EXPECT_TRUE(errors.front().endsWith(", assertion failed for 'value > 0'."));
}

TEST(QeltAssert, SilentWhenTheConditionHolds)
{
    talvessa::test::LogCapture capture;
    EXPECT_EQ(guarded(3), 3);
    EXPECT_TRUE(capture.lines().empty());
}
