#include "auditfixture.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

using audit::test::EventKeysTest;

// The keys an event class adds, or the single warning with which it refuses its payload. A
// refused event writes nothing to the log and returns the empty text.
TEST_P(EventKeysTest, AddsItsKeysOrRefusesWithOneWarning)
{
    const audit::test::KeysCase& c = GetParam();
    setMask(c.mask);
    const std::string line = c.run(c.majorErcode, c.request, c.reply);

    if (!c.warning.empty()) {
        EXPECT_EQ(line, "");
        EXPECT_EQ(warnings(), QStringList {QString::fromStdString(c.warning)});
        EXPECT_TRUE(aceLines().isEmpty()) << aceLines().join('\n').toStdString();
        return;
    }

    ASSERT_NE(line, "") << warnings().join('\n').toStdString();
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    const audit::test::CefRecord record = audit::test::parseCef(line);
    EXPECT_TRUE(record.wellFormed) << line;
    EXPECT_EQ(audit::test::eventKeys(record), c.keys) << line;
    EXPECT_EQ(aceLines(), QStringList {QString::fromStdString(line)});
}
