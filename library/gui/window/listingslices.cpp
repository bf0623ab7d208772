#include "listingslices.h"

#include "network/actionhold.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

int g_listsBusy = 0;
std::atomic<int> g_freesUnderWay {0};

// Lowers the calling thread's priority, as a nice of 10 does: freeing a reply is never urgent,
// and at the same priority, on a machine with few cores, it would take half of the turns in
// which the window lays out and paints what the reply listed. It takes about a tenth of a
// processor the window wants, and still ends within a fraction of a second, where an idle
// priority left it for seconds behind a busy window.
void yieldToTheWindow()
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), ListingSlices::FreerThreadName);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

} // namespace

ListingSlices::Kept::~Kept()
{
    // Only the last holder frees it; the others leave it to whoever holds it still.
    if (!m_kept || m_kept.use_count() > 1)
        return;
    // A thread of its own, started here, so that what this thread wrote into the records is
    // ordered before their freeing there; the thread is left to itself, and a process that ends
    // meanwhile takes the memory back as it ends.
    ++g_freesUnderWay;
    try {
        std::thread([kept = std::move(m_kept)]() mutable {
            yieldToTheWindow();
            kept.reset();
            --g_freesUnderWay;
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread it is freed here, as the thread would have freed it.
        m_kept.reset();
        --g_freesUnderWay;
    }
}

ListingSlices::ListingSlices(QObject* owner)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    QObject::connect(&m_nextSlice, &QTimer::timeout, owner, [this] { run(true); });
}

ListingSlices::~ListingSlices()
{
    setBusy(false);
}

void ListingSlices::stopWhenEmptied(const QAbstractItemModel* model, std::function<void()> emptied)
{
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context, [this] { stop(); });
    if (emptied)
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, std::move(emptied));
}

int ListingSlices::listsBusy()
{
    return g_listsBusy;
}

int ListingSlices::freesUnderWay()
{
    return g_freesUnderWay;
}

void ListingSlices::holdLandingAction()
{
    auto hold = std::make_unique<ActionHold>();
    if (hold->action() == 0)
        return;
    const bool heldAlready = std::any_of(m_holds.begin(), m_holds.end(),
        [&hold](const std::unique_ptr<ActionHold>& one) { return one->action() == hold->action(); });
    if (!heldAlready)
        m_holds.push_back(std::move(hold));
}

void ListingSlices::queue(std::size_t count, std::function<void(std::size_t)> step, bool follows)
{
    m_work.push_back({count, 0, std::move(step), follows, {}});
    started(true);
}

void ListingSlices::queueSteps(std::vector<std::function<void()>> steps, bool now)
{
    if (steps.empty())
        return;
    for (std::function<void()>& step : steps)
        m_work.push_back({1, 0, [step = std::move(step)](std::size_t) { step(); }, true, {}});
    started(now);
}

void ListingSlices::queueCounted(
    std::function<std::size_t()> counted, std::function<void(std::size_t)> step, bool now)
{
    m_work.push_back({0, 0, std::move(step), false, std::move(counted)});
    started(now);
}

void ListingSlices::started(bool now)
{
    holdLandingAction();
    setBusy(true);
    // Behind a slice already due the rows wait their turn; otherwise their first slice runs now,
    // or in the next turn.
    if (m_nextSlice.isActive() || m_running)
        return;
    if (now) {
        run(true);
    } else {
        m_sliceEnded.invalidate();
        m_nextSlice.start();
    }
}

void ListingSlices::applyEach(std::size_t count, std::function<void(std::size_t)> each)
{
    if (count > 0)
        queue(count, std::move(each));
}

void ListingSlices::then(std::function<void()> step)
{
    if (!busy()) {
        step();
        return;
    }
    queue(
        1, [step = std::move(step)](std::size_t) { step(); }, true);
}

void ListingSlices::thenEach(std::vector<std::function<void()>> steps)
{
    queueSteps(std::move(steps), true);
}

void ListingSlices::afterRows(const std::function<void()>& change)
{
    change();
    // A change that a queued step makes takes its place in the order already.
    if (busy() && !m_running)
        then(change);
}

void ListingSlices::stop()
{
    ++m_generation;
    m_nextSlice.stop();
    // A step that stops its own listing is still running: what it belongs to goes once it
    // has returned.
    if (m_running)
        m_dropped.push_back(std::move(m_work));
    m_work.clear();
    setBusy(false);
}

void ListingSlices::finish()
{
    if (m_running) {
        m_unbounded = true;
        return;
    }
    run(false);
}

void ListingSlices::run(bool bounded)
{
    // A step that runs an event loop of its own (a box) may let the timer fire: the slice that
    // runs the step goes on once it returns.
    if (m_running)
        return;
    m_running = true;
    m_unbounded = !bounded;
    m_nextSlice.stop();
    // What the turn did since the last slice ended is taken from this one's budget.
    const qint64 restMs = bounded && m_sliceEnded.isValid() ? m_sliceEnded.elapsed() : 0;
    m_sliceEnded.invalidate();
    const qint64 budgetMs = std::clamp<qint64>(TurnBudgetMs - restMs, MinimumSliceMs, SliceBudgetMs);
    // However the slice ends (a step that throws ends in the application's notify), what remains
    // goes on in the next turn.
    struct Ending
    {
        ListingSlices& slices;
        ~Ending()
        {
            slices.m_running = false;
            slices.m_unbounded = false;
            slices.setBusy(slices.busy());
            if (slices.busy()) {
                slices.m_sliceEnded.start();
                slices.m_nextSlice.start();
            }
        }
    } ending {*this};
    QElapsedTimer clock;
    clock.start();
    int applied = 0;
    while (!m_work.empty()) {
        // Rows go in by the minimum at least. A step (a fit, a sort) may take as long as a slice
        // of rows: after rows or steps of this turn it runs only while half the budget is left,
        // and waits for a turn of its own otherwise rather than add its time to theirs. A slice
        // always applies something, however late its turn began.
        if (!m_unbounded) {
            const bool step = m_work.front().follows && applied > 0;
            if ((step && clock.hasExpired(budgetMs / 2))
                || (!step && applied >= MinimumSlice && clock.hasExpired(budgetMs)))
                break;
        }
        const unsigned generation = m_generation;
        Work& work = m_work.front();
        if (work.counted) {
            work.count = std::exchange(work.counted, nullptr)();
            if (work.count == 0) {
                m_work.pop_front();
                continue;
            }
        }
        work.step(work.next++);
        ++applied;
        if (generation != m_generation) {
            // Stopped from the step: what was queued since is a listing of its own.
            m_dropped.clear();
            continue;
        }
        if (m_work.front().next >= m_work.front().count)
            m_work.pop_front();
    }
}

void ListingSlices::setBusy(bool busy)
{
    if (busy != m_countedBusy) {
        m_countedBusy = busy;
        g_listsBusy += busy ? 1 : -1;
    }
    // The actions whose rows these were end with their last slice, the list idle by then.
    if (!busy && !m_holds.empty()) {
        const std::vector<std::unique_ptr<ActionHold>> holds = std::move(m_holds);
        m_holds.clear();
    }
}
