// The writes whose outcome is unknown are each read back once, as their senders named, when the
// server next answers; what could not be read waits for the answer after, in the order the writes
// left.

#include "gui/window/readbackqueue.h"

#include "support/waituntil.h"

#include <QObject>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ReadBack = ReadBackQueue::ReadBack;

// What a read-back of one write finds: an outcome, or the record gone.
enum class Finds { Learnt, LearntAll, Failed, RecordGone };

// A window as the queue sees it: its read-back answers from a script, at once.
struct Window
{
    QObject owner;
    bool closed = false;
    bool sessionEnded = false;
    bool recordGone = false;
    std::deque<Finds> script; // one per read, in order; Learnt once it runs out
    std::vector<int> read; // the serials of the writes read back, in order
    ReadBackQueue queue {&owner, hooks()};

    ReadBackQueue::Hooks hooks()
    {
        ReadBackQueue::Hooks hooks;
        hooks.closed = [this] { return closed; };
        hooks.sessionEnded = [this] { return sessionEnded; };
        hooks.recordGone = [this] { return recordGone; };
        return hooks;
    }

    // Keeps that many writes, each with the read-back its sender named: it notes the write's
    // number and finds what the script says.
    void keep(int writes)
    {
        for (int serial = 1; serial <= writes; ++serial) {
            queue.keep([this, serial](std::function<void(ReadBack)> learnt) {
                read.push_back(serial);
                const Finds finds = script.empty() ? Finds::Learnt : script.front();
                if (!script.empty())
                    script.pop_front();
                if (finds == Finds::RecordGone) {
                    recordGone = true;
                    queue.forget();
                }
                learnt(finds == Finds::LearntAll ? ReadBack::LearntAll
                        : finds == Finds::Failed ? ReadBack::Failed
                                                 : ReadBack::Learnt);
            });
        }
    }

    // The server answers, as often as given, within one exchange's reply handling.
    void answers(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            queue.heardFromServer();
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
    }
};

struct AnswerCase
{
    const char* name;
    int writes;
    std::vector<Finds> script;
    std::vector<int> readAtFirstAnswer;
    bool dueAfter;
    std::vector<int> readAtNextAnswer; // those read at the first answer included
};

} // namespace

TEST(ReadBackQueue, EachWriteIsReadBackOnceWhenTheServerAnswers)
{
    const AnswerCase cases[] = {
        {"every write learnt", 3, {}, {1, 2, 3}, false, {1, 2, 3}},
        {"a failed read waits with those after it", 3, {Finds::Learnt, Finds::Failed}, {1, 2}, true,
            {1, 2, 2, 3}},
        {"the first read fails", 2, {Finds::Failed}, {1}, true, {1, 1, 2}},
        {"one read learns them all", 3, {Finds::LearntAll}, {1}, false, {1}},
        {"the record is gone", 3, {Finds::RecordGone}, {1}, false, {1}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.script.assign(c.script.begin(), c.script.end());
        window.keep(c.writes);
        EXPECT_TRUE(window.queue.due());
        EXPECT_TRUE(window.read.empty()) << "read back before the server answered";
        // Several replies within one exchange start one read-back.
        window.answers(3);
        EXPECT_EQ(window.read, c.readAtFirstAnswer);
        EXPECT_EQ(window.queue.due(), c.dueAfter);
        window.answers();
        EXPECT_EQ(window.read, c.readAtNextAnswer);
        EXPECT_FALSE(window.queue.due());
    }
}

TEST(ReadBackQueue, NothingIsReadBackWhenTheWindowCannotRead)
{
    struct Case
    {
        const char* name;
        std::function<void(Window&)> then;
    };
    const Case cases[] = {
        {"the session ended",
            [](Window& window) {
                window.sessionEnded = true;
                window.answers();
            }},
        {"closed before the queued read-back ran",
            [](Window& window) {
                window.queue.heardFromServer();
                window.closed = true;
                ASSERT_TRUE(talvessa::test::waitForPostedEvents());
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.keep(1);
        c.then(window);
        EXPECT_TRUE(window.read.empty());
        EXPECT_TRUE(window.queue.due());
    }
}

TEST(ReadBackQueue, AWriteReadsBackFirstAndGoesOnFromTheEventLoop)
{
    struct Case
    {
        const char* name;
        int writes;
        std::vector<Finds> script;
        bool closed;
        std::vector<int> read;
        std::vector<bool> told; // what the write was told: nothing left unknown
    };
    const Case cases[] = {
        {"nothing due", 0, {}, false, {}, {true}},
        {"learnt", 2, {}, false, {1, 2}, {true}},
        {"the read failed", 2, {Finds::Failed}, false, {1}, {false}},
        {"the window closed", 1, {}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.script.assign(c.script.begin(), c.script.end());
        window.keep(c.writes);
        window.closed = c.closed;
        std::vector<bool> told;
        window.queue.readBackFirst([&told](bool learnt) { told.push_back(learnt); });
        EXPECT_TRUE(told.empty()) << "went on inside the call";
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(window.read, c.read);
        EXPECT_EQ(told, c.told);
    }
}

TEST(ReadBackQueue, NothingRunsOnceTheWindowIsGone)
{
    auto window = std::make_unique<Window>();
    window->keep(1);
    bool told = false;
    window->queue.heardFromServer();
    window->queue.readBackFirst([&told](bool) { told = true; });
    window.reset();
    ASSERT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_FALSE(told);
}
