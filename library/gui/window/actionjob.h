#pragma once

#include "abstractmainwindow.h"
#include "answer.h"
#include "pending.h"

#include "gui/replyverdict.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One action of a window that takes several requests, as one object with one result (as KDE's
// KCompositeJob is): a keyring's Save of its keys (for each key a read, a write and a read
// again), an editor's save (the read-back of a save whose outcome is unknown, the write, the
// re-read). The action adds its steps to the job as it sends them, each with its continuation;
// what a step was refused is gathered by the job (refuse), not told where it came. Once the last
// step has ended, the job ends, once: it tells what it gathered over the window, as the window
// tells what was not done (AbstractMainWindow::tellNotDone), once for each kind of refusal naming
// every subject it concerned and why, and hands its result to the function the action gave.
//
// While the job runs, a close the window system asks waits for it (AbstractMainWindow::
// ActionCloseHold): the action goes out, is heard and told, and the close is decided after it. Once
// the window's session ended, or the window is gone, the job is over: it tells nothing, and its
// result goes nowhere.
class ActionJob : public std::enable_shared_from_this<ActionJob>
{
    // The continuation of a step's result, named so that the result's type is taken from the
    // Pending alone.
    template <typename Value> struct Continuation
    {
        using Type = std::function<void(const Value&)>;
    };
    template <typename... Args> struct Callback
    {
        using Type = std::function<void(Args...)>;
    };

public:
    // What a step of the action was refused: text says what; a refusal that names a subject (a
    // key's holder) has %1 in its text for the subjects of every refusal of the same text and
    // outcome ("The key of %1 was not saved."), told in one box. The box says why: the one
    // reason when all share it, else each subject with its own.
    struct Refusal
    {
        QString text;
        QString subject;
        QString why;
        replyverdict::Verdict verdict = replyverdict::Verdict::Refused;
    };
    // The action's one result.
    struct Result
    {
        std::vector<Refusal> refusals;
        // Set by the action when what it learnt tells its outcome otherwise (the record it wrote
        // is gone, and the window closes): its refusals were not told.
        bool silenced = false;
        // The user's own Cancel ended a step of it: told as the window tells a Cancel, not as a
        // refusal.
        bool cancelled = false;

        bool done() const { return refusals.empty() && !cancelled; }
    };
    using Finished = std::function<void(const Result& result)>;
    using Build = std::function<void(const std::shared_ptr<ActionJob>& job)>;

    // Runs an action of the window: build adds its first steps to the job, and the job ends once
    // those and every step they add have ended (as build returns, when it added none). finished
    // then runs, once, after the refusals were told.
    static void run(AbstractMainWindow* window, const Build& build, Finished finished = Finished());

    ~ActionJob();
    ActionJob(const ActionJob&) = delete;
    ActionJob& operator=(const ActionJob&) = delete;

    // Adds a request of the action: continuation runs with its result, unless the window has
    // gone, and the step ends then.
    template <typename Value>
    void add(Pending<Value> pending, typename Continuation<Value>::Type continuation);
    // Adds a step that ends when the callback the action hands on (a read-back's then) has run.
    template <typename... Args> std::function<void(Args...)> step(typename Callback<Args...>::Type callback);
    // Gathers a refusal of one of the action's steps.
    void refuse(Refusal refusal);
    // Gathers what a request of the action was not done with, as its window would tell it
    // (AbstractMainWindow::tellIfNotDone): the text it was sent with, and why; nothing when it was
    // done; a Cancel as noteIfCancelled does.
    void noteIfNotDone(const Answer& answer);
    // Notes that the user's own Cancel ended the request (Answer::cancelled): the action then
    // ends as cancelled, told once as its window tells a Cancel (AbstractMainWindow::
    // tellCancelled), never as a refusal. Whether it did.
    bool noteIfCancelled(const Answer& answer);
    // Notes that the user's own Cancel ended a step of the action, as noteIfCancelled does.
    void noteCancelled();
    // The action's outcome is told otherwise: nothing it gathered is told.
    void silence();

    // The window whose action it is; null once it is gone.
    AbstractMainWindow* window() const { return m_window.data(); }
    // Whether the job has ended (or can end no more: its window's session ended).
    bool ended() const { return m_ended; }

private:
    explicit ActionJob(AbstractMainWindow* window, Finished finished);

    void stepStarted();
    void stepEnded();
    void end();
    // The window's session ended: the job ends without telling anything.
    void abandon();
    friend class AbstractMainWindow;

    QPointer<AbstractMainWindow> m_window;
    Finished m_finished;
    std::unique_ptr<AbstractMainWindow::ActionCloseHold> m_closeHold;
    Result m_result;
    int m_steps = 0;
    bool m_ended = false;
};

template <typename Value>
void ActionJob::add(Pending<Value> pending, typename Continuation<Value>::Type continuation)
{
    std::move(pending).then(m_window.data(), step<const Value&>(std::move(continuation)));
}

template <typename... Args>
std::function<void(Args...)> ActionJob::step(typename Callback<Args...>::Type callback)
{
    stepStarted();
    // The step holds the job: a step whose callback never comes (its window went) lets it go
    // with it.
    return [job = shared_from_this(), callback = std::move(callback)](Args... args) {
        if (callback && !job->m_ended && job->m_window)
            callback(std::forward<Args>(args)...);
        job->stepEnded();
    };
}
