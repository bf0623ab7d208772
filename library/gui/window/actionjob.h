#pragma once

#include "abstractmainwindow.h"
#include "answer.h"
#include "appliedinorder.h"
#include "pending.h"

#include "gui/replyverdict.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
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
//
// The job can be killed (kill(), as KDE's KJob::kill): the requests of its steps still on their
// way are given up, each as the user's Cancel gives up an exchange of an action, and none of
// another window's (Pending::canceller); no continuation of it runs afterwards, and it ends once,
// as cancelled. The window holds its running jobs: the user's Cancel of a request of the job (an
// answer that says so) kills it and tells the Cancel once; the window's close and its session's
// end kill them quietly.
//
// Requests of the job that go together and whose results the window shows in the order they were
// asked (a browser's listing: folders, then documents) are added with addInOrder: each result is
// applied once every one asked before it was, whatever order they come in. This is the one way a
// window joins several reads and orders them; a picker or a wizard, which has no window to hold a
// job, orders its reads with AppliedInOrder, which the job uses.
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
    // How a killed job ends: EmitResult tells the Cancel over the window and hands the result on
    // (the user's Cancel); Quietly tells nothing and hands nothing (the window's close, the end of
    // its session).
    enum class KillVerbosity { Quietly, EmitResult };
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
    // gone or the job has ended, and the step ends then. A result that says the user cancelled
    // the request kills the job instead (kill()).
    template <typename Value>
    void add(Pending<Value> pending, typename Continuation<Value>::Type continuation);
    // Adds a request of the action whose result is applied in the order the requests added so were
    // asked: continuation runs once each added with addInOrder before it has run, or been passed
    // over because the job ended.
    template <typename Value>
    void addInOrder(Pending<Value> pending, typename Continuation<Value>::Type continuation);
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
    // Ends the job now, as cancelled, unless it has ended: the requests of its steps still on
    // their way are given up, and no continuation of it runs any more. EmitResult tells the
    // Cancel over the window (AbstractMainWindow::tellCancelled) and then hands the result on,
    // with what was gathered until then, untold; Quietly tells and hands nothing.
    void kill(KillVerbosity verbosity = KillVerbosity::EmitResult);

    // The window whose action it is; null once it is gone.
    AbstractMainWindow* window() const { return m_window.data(); }
    // Whether the job has ended (or can end no more: its window's session ended).
    bool ended() const { return m_ended; }

private:
    explicit ActionJob(AbstractMainWindow* window, Finished finished);

    // Whether the result says that the user's own Cancel ended the request: the job is killed then.
    // An answer says it, and so does a result of a read that notes it (its `cancelled`).
    template <typename Value, typename = void> struct NotesCancel : std::false_type
    { };
    template <typename Value>
    struct NotesCancel<Value, std::void_t<decltype(bool(std::declval<const Value&>().cancelled))>> : std::true_type
    { };
    template <typename Value> static bool cancels(const Value& result)
    {
        // An answer, typed by its reply or not, says it itself.
        if constexpr (std::is_base_of_v<Answer, Value>)
            return result.cancelled();
        else if constexpr (NotesCancel<Value>::value)
            return result.cancelled;
        else
            return false;
    }
    // Keeps what gives the request up should the job be killed; a job killed already gives it up
    // at once.
    template <typename Value> void keepCanceller(const Pending<Value>& pending);
    // The continuation of a step: a result that tells the user's Cancel kills the job.
    template <typename Value>
    typename Continuation<Value>::Type killedByCancel(typename Continuation<Value>::Type continuation);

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
    // What gives up each request of the job still on its way.
    std::vector<std::function<void()>> m_cancels;
    AppliedInOrder m_order;
    int m_steps = 0;
    bool m_ended = false;
};

template <typename Value>
void ActionJob::add(Pending<Value> pending, typename Continuation<Value>::Type continuation)
{
    keepCanceller(pending);
    std::move(pending).then(m_window.data(), step<const Value&>(killedByCancel<Value>(std::move(continuation))));
}

template <typename Value>
void ActionJob::addInOrder(Pending<Value> pending, typename Continuation<Value>::Type continuation)
{
    keepCanceller(pending);
    // The step ends as its result is applied in its turn; one whose turn never comes (the job
    // ended) ends with the job's last reference.
    std::move(pending).then(m_window.data(),
        m_order.next<Value>(step<const Value&>(killedByCancel<Value>(std::move(continuation)))));
}

template <typename Value> void ActionJob::keepCanceller(const Pending<Value>& pending)
{
    std::function<void()> cancel = pending.canceller();
    if (m_ended) {
        cancel();
        return;
    }
    m_cancels.push_back(std::move(cancel));
}

template <typename Value>
typename ActionJob::Continuation<Value>::Type ActionJob::killedByCancel(
    typename Continuation<Value>::Type continuation)
{
    return [this, continuation = std::move(continuation)](const Value& result) {
        // The step holds the job while this runs.
        if (cancels(result)) {
            kill(KillVerbosity::EmitResult);
            return;
        }
        if (continuation)
            continuation(result);
    };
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
