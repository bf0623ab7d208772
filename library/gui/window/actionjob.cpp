#include "actionjob.h"

#include <QStringList>

#include <algorithm>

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
            QStringList subjects;
            for (std::size_t same = first; same < m_result.refusals.size(); ++same) {
                if (m_result.refusals[same].text != refusal.text)
                    continue;
                told[same] = true;
                if (!m_result.refusals[same].subject.isEmpty()
                    && !subjects.contains(m_result.refusals[same].subject))
                    subjects << m_result.refusals[same].subject;
            }
            // A text told of subjects names them all in place of its %1.
            const QString text
                = subjects.isEmpty() ? refusal.text : refusal.text.arg(subjects.join(QStringLiteral("; ")));
            m_window->tellNotDone(text, refusal.why, refusal.verdict);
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

void ActionJob::abandon()
{
    m_ended = true;
    m_closeHold.reset();
    m_finished = nullptr;
}
