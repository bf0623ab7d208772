// A process whose spell checker has no engine (its dictionary failed to load) logs on without
// asking the server for the user's words. Runs in a process of its own.

#include "viewtestsupport.h"

#include "gui/spellchecker.h"

#include <gtest/gtest.h>

#include <vector>

using talvessa::test::ConsoleFixture;

using WithoutSpellChecker = ConsoleFixture;

TEST_F(WithoutSpellChecker, LogonDownloadsNoWords)
{
    ASSERT_EQ(SpellChecker::instance()->getSpellChecker(), nullptr);
    ASSERT_TRUE(logOn());
    EXPECT_TRUE(loggedOn());
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {3});
}
