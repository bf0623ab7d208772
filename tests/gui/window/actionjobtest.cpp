// An action of several requests is one job with one result: its steps are added to it, their
// refusals are gathered by it and told once, together, when its last step ended; a close of the
// window system waits for it; once the window's session ended, or the window went, it tells
// nothing and its result goes nowhere. A job can be killed, and applies the results of the
// requests added in order in the order asked.

#include "gui/window/actionjob.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/answer.h"
#include "gui/window/pending.h"
#include "gui/linguist.h"

#include "support/settle.h"
#include "support/waituntil.h"
#include "support/windowsystemclose.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Verdict = replyverdict::Verdict;

// A window that notes what it told of its requests that were not done, in place of a box.
class JobWindow : public AbstractMainWindow
{
public:
    QStringList told;

protected:
    void tellNotDone(const QString& text, const QString& why, Verdict) override
    {
        told << text + QStringLiteral(": ") + why;
    }
};

// A request of the action whose answer the test hands when it likes.
struct Step
{
    Promise<Answer> promise;

    void answer(Verdict verdict, const QString& context, const QString& why = QString())
    {
        Answer answer;
        answer.request.context = context;
        answer.judged.verdict = verdict;
        answer.judged.why = why;
        promise.resolve(answer);
    }
};

// What a step gathers of a request it was not done.
void gather(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Step>& step)
{
    job->add(step->promise.pending(), [job](const Answer& answer) { job->noteIfNotDone(answer); });
}

} // namespace

// The refusals of the steps are told once the last step ended, one for each text and outcome,
// naming every subject it concerned and why: the one reason all share, or each subject with its
// own; the result comes after the telling, once.
TEST(ActionJob, RefusalsAreGatheredAndToldOnceWhenTheLastStepEnded)
{
    const struct
    {
        const char* name;
        std::vector<ActionJob::Refusal> refusals;
        QStringList told;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{QStringLiteral("Key of %1 not saved"), QStringLiteral("Ann"), QStringLiteral("refused")}},
            {QStringLiteral("Key of Ann not saved: refused")}},
        {"two of one text and reason",
            {{QStringLiteral("Key of %1 not saved"), QStringLiteral("Ann"), QStringLiteral("refused")},
                {QStringLiteral("Key of %1 not saved"), QStringLiteral("Cy"), QStringLiteral("refused")}},
            {QStringLiteral("Key of Ann; Cy not saved: refused")}},
        {"two of one text, one of another",
            {{QStringLiteral("Key of %1 not saved"), QStringLiteral("Ann"), QStringLiteral("first")},
                {QStringLiteral("Key of %1 gone"), QStringLiteral("Bob"), QStringLiteral("gone")},
                {QStringLiteral("Key of %1 not saved"), QStringLiteral("Cy"), QStringLiteral("second")}},
            {QStringLiteral("Key of Ann; Cy not saved: Ann: first\nCy: second"),
                QStringLiteral("Key of Bob gone: gone")}},
        // An outcome nobody knows is never told as a refusal: a box of its own.
        {"one refused, one not known",
            {{QStringLiteral("Key of %1 not saved"), QStringLiteral("Ann"), QStringLiteral("refused")},
                {QStringLiteral("Key of %1 not saved"), QStringLiteral("Cy"), QStringLiteral("no reply"),
                    Verdict::Unknown}},
            {QStringLiteral("Key of Ann not saved: refused"), QStringLiteral("Key of Cy not saved: no reply")}},
        // A text without subjects is told as it stands, once however often it was gathered, with
        // each reason once, and a name that holds %1 stays as it is.
        {"no subject",
            {{QStringLiteral("Group 50%1 not changed"), QString(), QStringLiteral("why")},
                {QStringLiteral("Group 50%1 not changed"), QString(), QStringLiteral("again")},
                {QStringLiteral("Group 50%1 not changed"), QString(), QStringLiteral("why")}},
            {QStringLiteral("Group 50%1 not changed: why\nagain")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobWindow window;
        std::vector<std::shared_ptr<Step>> steps;
        int finished = 0;
        std::optional<bool> done;
        QStringList toldBefore;
        ActionJob::run(
            &window,
            [&](const std::shared_ptr<ActionJob>& job) {
                for (const ActionJob::Refusal& refusal : c.refusals) {
                    auto step = std::make_shared<Step>();
                    job->add(
                        step->promise.pending(), [job, refusal](const Answer&) { job->refuse(refusal); });
                    steps.push_back(step);
                }
            },
            [&](const ActionJob::Result& result) {
                ++finished;
                done = result.done();
                toldBefore = window.told;
            });
        // Nothing is told, nor finished, while a step is out.
        for (const auto& step : steps) {
            EXPECT_EQ(finished, 0);
            step->answer(Verdict::Refused, QString());
            ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(done, c.refusals.empty());
        EXPECT_EQ(window.told, c.told);
        EXPECT_EQ(toldBefore, c.told);
    }
}

// A step's continuation may add more steps (a read before a write): the job ends after the last.
TEST(ActionJob, StepsAddedByAStepKeepTheJobRunning)
{
    JobWindow window;
    auto read = std::make_shared<Step>();
    auto write = std::make_shared<Step>();
    int finished = 0;
    ActionJob::run(
        &window,
        [&](const std::shared_ptr<ActionJob>& job) {
            job->add(read->promise.pending(), [job, write](const Answer&) { gather(job, write); });
        },
        [&](const ActionJob::Result&) { ++finished; });
    read->answer(Verdict::Done, QStringLiteral("read"));
    ASSERT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(finished, 0);
    write->answer(Verdict::Unknown, QStringLiteral("Plans not saved"), QStringLiteral("no reply"));
    ASSERT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(window.told, QStringList {QStringLiteral("Plans not saved: no reply")});

    // An action that added no step ends as it is built.
    ActionJob::run(
        &window, [](const std::shared_ptr<ActionJob>&) {}, [&](const ActionJob::Result&) { ++finished; });
    EXPECT_EQ(finished, 2);
}

// A close from the window system while the job runs waits for it, and is carried out once the
// job told its outcome; a silenced job tells nothing.
TEST(ActionJob, ACloseWaitsForTheJobAndASilencedJobTellsNothing)
{
    for (const bool silenced : {false, true}) {
        SCOPED_TRACE(silenced ? "silenced" : "told");
        JobWindow window;
        window.show();
        auto step = std::make_shared<Step>();
        bool visibleWhenFinished = false;
        ActionJob::run(
            &window,
            [&](const std::shared_ptr<ActionJob>& job) {
                job->add(step->promise.pending(), [job, silenced](const Answer& answer) {
                    job->noteIfNotDone(answer);
                    if (silenced)
                        job->silence();
                });
            },
            [&](const ActionJob::Result& result) {
                visibleWhenFinished = window.isVisible();
                EXPECT_EQ(result.silenced, silenced);
            });
        talvessa::test::closeFromWindowSystem(&window);
        EXPECT_TRUE(window.isVisible());
        step->answer(Verdict::Refused, QStringLiteral("Plans not saved"), QStringLiteral("refused"));
        EXPECT_TRUE(talvessa::test::waitUntil([&] { return !window.isVisible(); }));
        EXPECT_TRUE(visibleWhenFinished);
        EXPECT_EQ(
            window.told, silenced ? QStringList() : QStringList {QStringLiteral("Plans not saved: refused")});
    }
}

// Once the window's session ended, its running jobs end there: a close no longer waits for them,
// and they tell nothing; a job of a window that went goes with it.
TEST(ActionJob, AJobEndsWithItsWindowsSessionOrItsWindow)
{
    {
        JobWindow window;
        window.show();
        auto step = std::make_shared<Step>();
        int finished = 0;
        ActionJob::run(
            &window, [&](const std::shared_ptr<ActionJob>& job) { gather(job, step); },
            [&](const ActionJob::Result&) { ++finished; });
        window.leaveEndedSession();
        talvessa::test::closeFromWindowSystem(&window);
        EXPECT_TRUE(talvessa::test::waitUntil([&] { return !window.isVisible(); }));
        step->answer(Verdict::Refused, QStringLiteral("Plans not saved"), QStringLiteral("refused"));
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(window.told.isEmpty());
    }
    {
        auto window = std::make_unique<JobWindow>();
        auto step = std::make_shared<Step>();
        int finished = 0;
        ActionJob::run(
            window.get(), [&](const std::shared_ptr<ActionJob>& job) { gather(job, step); },
            [&](const ActionJob::Result&) { ++finished; });
        window.reset();
        step->answer(Verdict::Refused, QStringLiteral("Plans not saved"), QStringLiteral("refused"));
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(finished, 0);
    }
}

namespace {

// How a job is killed while its requests are out.
enum class KilledBy { Kill, CancelledAnswer, ClientsClose, SessionEnd };

} // namespace

// A job killed while its requests are out gives them up, runs none of its continuations when
// their answers come after all, and ends once: the user's Cancel (kill(), or an answer that says
// the user cancelled a request of it) is told once on the status line, as a Cancel, and hands the
// result on; the window's close and the end of its session tell nothing and hand nothing on.
TEST(ActionJob, AKilledJobGivesUpItsRequestsAndRunsNoContinuation)
{
    const struct
    {
        const char* name;
        KilledBy by;
        int givenUp;
        bool told;
    } cases[] = {
        {"kill", KilledBy::Kill, 3, true},
        // The answer that says so has come: the two others are given up.
        {"the user's Cancel of a request", KilledBy::CancelledAnswer, 2, true},
        {"the client closes the window", KilledBy::ClientsClose, 3, false},
        {"the session ended", KilledBy::SessionEnd, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobWindow window;
        window.show();
        std::vector<std::shared_ptr<Step>> steps;
        int givenUp = 0;
        for (int made = 0; made < 3; ++made) {
            steps.push_back(std::make_shared<Step>());
            steps.back()->promise.setCancel([&givenUp] { ++givenUp; });
        }
        std::weak_ptr<ActionJob> running;
        int continued = 0;
        int finished = 0;
        bool cancelled = false;
        ActionJob::run(
            &window,
            [&](const std::shared_ptr<ActionJob>& job) {
                running = job;
                job->add(steps[0]->promise.pending(), [&continued](const Answer&) { ++continued; });
                // Those that are applied in order are killed alike.
                for (int inOrder = 1; inOrder < 3; ++inOrder)
                    job->addInOrder(steps[inOrder]->promise.pending(), [&continued](const Answer&) { ++continued; });
            },
            [&](const ActionJob::Result& result) {
                ++finished;
                cancelled = result.cancelled;
            });
        switch (c.by) {
        case KilledBy::Kill:
            running.lock()->kill();
            break;
        case KilledBy::CancelledAnswer: {
            Answer answer;
            answer.judged.verdict = Verdict::Refused;
            answer.judged.cancelled = true;
            steps[1]->promise.resolve(answer);
            ASSERT_TRUE(talvessa::test::waitForPostedEvents());
            break;
        }
        case KilledBy::ClientsClose:
            window.close();
            ASSERT_FALSE(window.isVisible());
            break;
        case KilledBy::SessionEnd:
            window.leaveEndedSession();
            break;
        }
        EXPECT_EQ(givenUp, c.givenUp);
        EXPECT_TRUE(running.expired() || running.lock()->ended());
        // What comes after all runs nothing of the job, and tells nothing.
        for (const auto& step : steps)
            step->answer(Verdict::Refused, QStringLiteral("Plans not saved"), QStringLiteral("refused"));
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(continued, 0);
        EXPECT_TRUE(window.told.isEmpty()) << window.told.join('\n').toStdString();
        EXPECT_EQ(finished, c.told ? 1 : 0);
        EXPECT_EQ(cancelled, c.told);
        EXPECT_EQ(window.statusBar()->currentMessage() == Linguist::tr("ActionCancelledStatus"), c.told);
    }
}

// The results of the requests added in order are applied in the order the requests were asked,
// whatever order they come in; the job ends once the last was applied.
TEST(ActionJob, ResultsAddedInOrderAreAppliedInTheOrderAsked)
{
    const std::vector<std::vector<int>> arrivals = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const std::vector<int>& arrival : arrivals) {
        SCOPED_TRACE(::testing::PrintToString(arrival));
        JobWindow window;
        std::vector<std::shared_ptr<Step>> steps;
        std::vector<int> applied;
        int finished = 0;
        ActionJob::run(
            &window,
            [&](const std::shared_ptr<ActionJob>& job) {
                for (int asked = 0; asked < 3; ++asked) {
                    steps.push_back(std::make_shared<Step>());
                    job->addInOrder(steps.back()->promise.pending(),
                        [&applied, asked](const Answer&) { applied.push_back(asked); });
                }
            },
            [&](const ActionJob::Result&) { ++finished; });
        for (const int index : arrival) {
            EXPECT_EQ(finished, 0);
            steps[index]->answer(Verdict::Done, QString());
            ASSERT_TRUE(talvessa::test::waitForPostedEvents());
            // Only a result whose every predecessor came is applied.
            for (std::size_t place = 0; place < applied.size(); ++place)
                EXPECT_EQ(applied[place], int(place));
        }
        EXPECT_EQ(applied, (std::vector<int> {0, 1, 2}));
        EXPECT_EQ(finished, 1);
    }
}
