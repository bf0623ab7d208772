#include "actionjob.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The subjects of refusals of one text, each once, in the order refused.
QString subjectsOf(const std::vector<const ActionJob::Refusal*>& group)
{
    QStringList subjects;
    for (const ActionJob::Refusal* refusal : group) {
        if (!refusal->subject.isEmpty() && !subjects.contains(refusal->subject))
            subjects << refusal->subject;
    }
    return subjects.join(QStringLiteral("; "));
}

// Why refusals of one text were refused: the one reason when they share it; otherwise each
// subject with its own reason, a line each, so that the box says why for every one.
QString whyOf(const std::vector<const ActionJob::Refusal*>& group)
{
    const QString& first = group.front()->why;
    const bool shared = std::all_of(group.begin(), group.end(),
        [&first](const ActionJob::Refusal* refusal) { return refusal->why == first; });
    if (shared)
        return first;
    QStringList lines;
    for (const ActionJob::Refusal* refusal : group) {
        const QString line = refusal->subject.isEmpty()
            ? refusal->why
            : QStringLiteral("%1: %2").arg(refusal->subject, refusal->why);
        if (!lines.contains(line))
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ActionJob::ActionJob(AbstractMainWindow* window, Finished finished)
    : m_window(window)
    , m_finished(std::move(finished))
    , m_closeHold(std::make_unique<AbstractMainWindow::ActionCloseHold>(window))
{ }

ActionJob::~ActionJob() = default;

void ActionJob::run(AbstractMainWindow* window, const Build& build, Finished finished)
{
    if (!window)
        return;
    const std::shared_ptr<ActionJob> job(new ActionJob(window, std::move(finished)));
    std::vector<std::weak_ptr<ActionJob>>& jobs = window->m_jobs;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                   [](const std::weak_ptr<ActionJob>& running) { return running.expired(); }),
        jobs.end());
    jobs.push_back(job);
    // Building is a step of its own: a step that ends while the action still adds its first ones
    // does not end the job.
    job->stepStarted();
    if (!window->sessionEnded())
        build(job);
    job->stepEnded();
}

void ActionJob::stepStarted()
{
    ++m_steps;
}

void ActionJob::stepEnded()
{
    if (--m_steps == 0 && !m_ended)
        end();
}

void ActionJob::refuse(Refusal refusal)
{
    m_result.refusals.push_back(std::move(refusal));
}

void ActionJob::noteIfNotDone(const Answer& answer)
{
    if (noteIfCancelled(answer))
        return;
    const QString why = answer.whyNotDone();
    if (!why.isEmpty())
        refuse({answer.request.context, QString(), why, answer.verdict()});
}

bool ActionJob::noteIfCancelled(const Answer& answer)
{
    if (!answer.cancelled())
        return false;
    noteCancelled();
    return true;
}

void ActionJob::noteCancelled()
{
    m_result.cancelled = true;
}

void ActionJob::silence()
{
    m_result.silenced = true;
}

void ActionJob::end()
{
    m_ended = true;
    m_cancels.clear();
    const std::shared_ptr<ActionJob> self = shared_from_this();
    if (!m_window || m_window->sessionEnded()) {
        abandon();
        return;
    }
    // The boxes below are modal: the window may close, and go, while one runs.
    if (!m_result.silenced) {
        std::vector<bool> told(m_result.refusals.size(), false);
        for (std::size_t first = 0; first < m_result.refusals.size() && m_window; ++first) {
            if (told[first])
                continue;
            const Refusal& refusal = m_result.refusals[first];
            // One box for each text and outcome (refused, or not known): a refusal whose outcome
            // nobody knows is never told as a refusal.
            std::vector<const Refusal*> group;
            for (std::size_t same = first; same < m_result.refusals.size(); ++same) {
                const Refusal& other = m_result.refusals[same];
                if (told[same] || other.text != refusal.text || other.verdict != refusal.verdict)
                    continue;
                told[same] = true;
                group.push_back(&other);
            }
            const QString subjects = subjectsOf(group);
            m_window->tellNotDone(
                subjects.isEmpty() ? refusal.text : refusal.text.arg(subjects), whyOf(group), refusal.verdict);
        }
        if (m_result.cancelled && m_window)
            m_window->tellCancelled();
    }
    // A close that came meanwhile is decided once the outcome was told.
    m_closeHold.reset();
    if (m_window && m_finished)
        m_finished(m_result);
    m_finished = nullptr;
}

void ActionJob::kill(KillVerbosity verbosity)
{
    if (m_ended)
        return;
    m_ended = true;
    const std::shared_ptr<ActionJob> self = shared_from_this();
    m_result.cancelled = true;
    // Each given up lands from the event loop, to a continuation that no longer runs.
    for (const std::function<void()>& cancel : std::exchange(m_cancels, {})) {
        if (cancel)
            cancel();
    }
    if (verbosity == KillVerbosity::EmitResult && m_window && !m_window->sessionEnded()) {
        m_window->tellCancelled();
        // A close that came meanwhile is decided once the Cancel was told.
        m_closeHold.reset();
        if (m_window && m_finished)
            m_finished(m_result);
    }
    abandon();
}

void ActionJob::abandon()
{
    m_ended = true;
    m_cancels.clear();
    m_closeHold.reset();
    m_finished = nullptr;
}
