// A close is asked with the strongest reason that holds; a stronger one that came while the user
// was asked about a weaker one, which he declined, is asked again, as such.

#include "gui/window/closepolicy.h"

#include <QCloseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

std::string named(CloseReason reason)
{
    // In the order of the reasons, weakest first.
    static const char* const names[] = {"User", "RecordDeleted", "SessionTimeOver", "SessionEnded"};
    return names[int(reason)];
}

std::vector<std::string> named(const std::vector<CloseReason>& reasons)
{
    std::vector<std::string> names;
    for (const CloseReason reason : reasons)
        names.push_back(named(reason));
    return names;
}

// One question of the window's rules: its answer, and a close of the client's own that comes
// while it is asked.
struct Question
{
    bool answer;
    std::vector<CloseReason> comes = {};
};

struct Case
{
    const char* name;
    std::vector<CloseReason> holding; // before the close
    std::vector<Question> questions;
    std::vector<CloseReason> asked;
    bool closes;
};

} // namespace

TEST(ClosePolicy, AsksWithTheStrongestReasonAndAgainForAStrongerOneThatCameMeanwhile)
{
    using R = CloseReason;
    const Case cases[] = {
        {"nothing holds", {}, {{true}}, {R::User}, true},
        {"the user keeps it open", {}, {{false}}, {R::User}, false},
        {"the strongest of those that hold", {R::RecordDeleted, R::SessionTimeOver}, {{true}},
            {R::SessionTimeOver}, true},
        {"the record went while asked", {}, {{false, {R::RecordDeleted}}, {true}},
            {R::User, R::RecordDeleted}, true},
        {"declined again", {}, {{false, {R::RecordDeleted}}, {false}}, {R::User, R::RecordDeleted}, false},
        {"the time ran out while asked about the record", {R::RecordDeleted},
            {{false, {R::SessionTimeOver}}, {true}}, {R::RecordDeleted, R::SessionTimeOver}, true},
        {"a weaker reason is not asked again", {R::SessionTimeOver}, {{false, {R::RecordDeleted}}},
            {R::SessionTimeOver}, false},
        {"the session's end is left to the console", {}, {{false, {R::SessionEnded}}}, {R::User}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        std::deque<Question> questions(c.questions.begin(), c.questions.end());
        std::vector<CloseReason> asked;
        ClosePolicy* self = nullptr;
        ClosePolicy::Hooks hooks;
        hooks.endRuns = [] { return false; };
        hooks.requestsWait = [] { return false; };
        hooks.reasonAdded = [](CloseReason) {};
        hooks.mayClose = [&](CloseReason reason) {
            asked.push_back(reason);
            if (questions.empty())
                return true;
            const Question question = questions.front();
            questions.pop_front();
            // A close of the client's own while the question runs is noted, not carried out.
            for (const CloseReason comes : question.comes)
                self->closeFor(comes);
            return question.answer;
        };
        ClosePolicy policy(&window, hooks);
        self = &policy;
        for (const CloseReason holding : c.holding)
            policy.addReason(holding);

        QCloseEvent close;
        ASSERT_FALSE(policy.holdsBack(&close)) << "nothing to wait for";
        EXPECT_TRUE(policy.closeUnderWay());
        close.setAccepted(policy.decide());
        policy.decided(&close);

        EXPECT_EQ(named(asked), named(c.asked));
        EXPECT_EQ(close.isAccepted(), c.closes);
        EXPECT_EQ(policy.closed(), c.closes);
        EXPECT_TRUE(questions.empty()) << "a question was not asked";
    }
}

TEST(ClosePolicy, ACloseWhileTheWindowsDialogsRunWaitsForThem)
{
    QWidget window;
    bool runs = true;
    ClosePolicy::Hooks hooks;
    hooks.endRuns = [&runs] { return runs; };
    hooks.requestsWait = [] { return false; };
    hooks.reasonAdded = [](CloseReason) {};
    int questions = 0;
    hooks.mayClose = [&questions](CloseReason) {
        ++questions;
        return true;
    };
    ClosePolicy policy(&window, hooks);

    QCloseEvent first;
    EXPECT_TRUE(policy.holdsBack(&first));
    EXPECT_FALSE(first.isAccepted());
    EXPECT_TRUE(policy.isClosing());
    // A second close meanwhile waits as well, and nothing was asked.
    QCloseEvent second;
    EXPECT_TRUE(policy.holdsBack(&second));
    EXPECT_FALSE(second.isAccepted());
    EXPECT_EQ(questions, 0);

    runs = false;
    QCloseEvent once;
    ASSERT_FALSE(policy.holdsBack(&once));
    once.setAccepted(policy.decide());
    policy.decided(&once);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(policy.closed());
    // Once closed, a close is accepted without asking.
    QCloseEvent after;
    after.ignore();
    EXPECT_TRUE(policy.holdsBack(&after));
    EXPECT_TRUE(after.isAccepted());
    EXPECT_EQ(questions, 1);
}
