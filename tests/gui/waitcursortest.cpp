/*
 * Tests that utils::WaitCursor puts a busy cursor on Qt's override-cursor stack and takes it off
 * once, through restore() or its destructor. The whole process shares that stack, so the fixture
 * demands an empty one at the start and empties it at the end.
 */
#include "gui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The depth of the application's override-cursor stack, by popping a copy of it.
class WaitCursorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr); }
    void TearDown() override
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    static bool busy()
    {
        // Only the top of the stack counts; the pointer is null when the stack is empty.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
};

TEST_F(WaitCursorTest, BusyForTheLifetimeOfTheObject)
{
    {
        utils::WaitCursor wait(true);
        EXPECT_TRUE(busy());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursorTest, RestorePopsOnlyOnce)
{
    // A cursor underneath makes one pop too many visible.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    {
        utils::WaitCursor wait(true);
        wait.restore();
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        wait.restore();
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    }
    // Neither the second restore nor the destructor popped the cursor below.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
}

TEST_F(WaitCursorTest, NestedObjectsEachPopTheirOwn)
{
    // Held by pointer so that the test decides when it ends.
    auto outer = std::make_unique<utils::WaitCursor>(true);
    {
        utils::WaitCursor inner(true);
        EXPECT_TRUE(busy());
    }
    EXPECT_TRUE(busy());
    outer.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursorTest, FalsePopsAtOnceAndOwesNothing)
{
    // False removes the hand at once and uncovers the wait cursor, which the later restore() and
    // the destructor must leave in place.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    {
        utils::WaitCursor restoreNow(false);
        EXPECT_TRUE(busy());
        restoreNow.restore();
        EXPECT_TRUE(busy());
    }
    EXPECT_TRUE(busy());
}

} // namespace
