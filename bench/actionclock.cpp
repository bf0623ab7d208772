/*
 * Application events and exchange notices both feed one array of stamps, one per mark, each
 * written once. A paint can stamp a mark on the spot, while check() looks again after a landing, a
 * window's hide or close, or a poll. The exchange notices keep the open set and the levels, and an
 * empty open set is part of what lets the result count. No mark is stamped before start(), and
 * every notice is also forwarded to the observer that was installed before this one.
 */
#include "actionclock.h"

#include "client/component/exchangeprogressdialog.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

// Counts the calling thread alone, so two readings can be subtracted only if both come from the
// same thread. 2 s and 500,000,000 ns give 2500.
double threadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool waitingDialogShows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<ExchangeProgressDialog*>(widget))
            return true;
    }
    return false;
}

} // namespace

// The stamps and levels are sized from m_marks, the member, which is declared first and so already
// holds the moved list.
ActionClock::ActionClock(std::vector<Mark> marks)
    : m_marks(std::move(marks))
    , m_stamps(m_marks.size())
    , m_heldLevels(m_marks.size(), -1)
    , m_previous(ExchangeFlight::setObserver(this))
{
    qApp->installEventFilter(this);
}

// Puts the earlier observer back unconditionally, so clocks that overlap must be destroyed in
// reverse order of construction.
ActionClock::~ActionClock()
{
    qApp->removeEventFilter(this);
    ExchangeFlight::setObserver(m_previous);
}

void ActionClock::start()
{
    m_started = true;
    m_cpuStartMs = threadCpuMs();
    // Read last, so that the CPU reading above is not part of the measured time.
    m_startedAt = Clock::now();
}

bool ActionClock::done() const
{
    return !m_stamps.empty() && m_stamps.back().set;
}

bool ActionClock::stamped(std::size_t mark) const
{
    return m_stamps.at(mark).set;
}

ActionClock::Clock::time_point ActionClock::stampedAt(std::size_t mark) const
{
    return m_stamps.at(mark).at;
}

double ActionClock::markMs(std::size_t mark) const
{
    if (!m_stamps.at(mark).set)
        return -1;
    return std::chrono::duration<double, std::milli>(m_stamps[mark].at - m_startedAt).count();
}

int ActionClock::markLevels(std::size_t mark) const
{
    return m_stamps.at(mark).levels;
}

double ActionClock::followUpMs() const
{
    if (!m_followUpLanded.set)
        return -1;
    return std::chrono::duration<double, std::milli>(m_followUpLanded.at - m_startedAt).count();
}

double ActionClock::stateMs() const
{
    if (!m_state.set)
        return -1;
    return std::chrono::duration<double, std::milli>(m_state.at - m_startedAt).count();
}

// Follow-ups never enter m_open, so one still in flight does not delay the result.
bool ActionClock::actionOver() const
{
    return m_open.empty() && !waitingDialogShows();
}

bool ActionClock::painting(std::size_t mark, QObject* receiver) const
{
    // The application's filter also sees objects that are not widgets; this test must precede the
    // cast below.
    if (!receiver->isWidgetType() || !m_marks[mark].painted)
        return false;
    const QWidget* shown = m_marks[mark].widget();
    const auto* painted = static_cast<QWidget*>(receiver);
    return shown && (painted == shown || shown->isAncestorOf(painted));
}

void ActionClock::stamp(std::size_t mark)
{
    Stamp& stamp = m_stamps[mark];
    if (stamp.set)
        return;
    stamp.set = true;
    stamp.at = Clock::now();
    const int held = m_heldLevels[mark] >= 0 ? m_heldLevels[mark] : m_anyLandedLevels;
    // A result whose condition held at level 1 but which waited for the action's own level 2 reply
    // gets max(1, 2) = 2; another mark would keep 1.
    stamp.levels = isResult(mark) ? std::max(held, m_landedLevels) : held;
    if (isResult(mark))
        m_cpuMs = threadCpuMs() - m_cpuStartMs;
}

bool ActionClock::holds(std::size_t mark)
{
    if (!m_marks[mark].holds())
        return false;
    // Noted once and kept, even if the condition lapses and holds again after deeper replies.
    if (m_heldLevels[mark] < 0)
        m_heldLevels[mark] = m_anyLandedLevels;
    return true;
}

void ActionClock::check()
{
    if (!m_started)
        return;
    const bool over = actionOver();
    for (std::size_t mark = 0; mark < m_marks.size(); ++mark) {
        if (m_stamps[mark].set || !holds(mark))
            continue;
        const bool result = isResult(mark);
        // Does not wait for the paint, so stateMs() can be earlier than resultMs().
        if (result && over && !m_state.set) {
            m_state.set = true;
            m_state.at = Clock::now();
        }
        // An ordinary painted mark is left to eventFilter(); only its level was noted, by holds()
        // above.
        if (m_marks[mark].painted && !(result && m_resultPainted))
            continue;
        if (!result || over)
            stamp(mark);
    }
}

bool ActionClock::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_started)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        for (std::size_t mark = 0; mark < m_marks.size(); ++mark) {
            // The condition is evaluated only for a paint that concerns the mark, since this runs
            // for every paint in the application.
            if (m_stamps[mark].set || !painting(mark, watched) || !holds(mark))
                continue;
            if (!isResult(mark)) {
                stamp(mark);
                continue;
            }
            // Remembered even while the action is still running, so that check() can stamp the
            // result later without another paint.
            m_resultPainted = true;
            if (actionOver()) {
                if (!m_state.set) {
                    m_state.set = true;
                    m_state.at = Clock::now();
                }
                stamp(mark);
            }
        }
        break;
    case QEvent::Show:
        // What the result's paint showed is covered now: it counts once painted again, or once
        // the dialog goes and the window shows again what it kept.
        if (qobject_cast<ExchangeProgressDialog*>(watched)) {
            m_dialogSeen = true;
            // The old value is kept because a second Show would find m_resultPainted already
            // cleared.
            m_coveredPaint = m_coveredPaint || m_resultPainted;
            m_resultPainted = false;
        }
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (qobject_cast<ExchangeProgressDialog*>(watched) && m_coveredPaint) {
            m_resultPainted = true;
            m_coveredPaint = false;
        }
        // A window that goes, or the waiting dialog: looked at once the hide is through.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, this, [this] { check(); });
        break;
    default:
        break;
    }
    // Never consumes an event: the widgets must behave as they do without the clock.
    return false;
}

void ActionClock::flightStarted(const ExchangeFlight& flight)
{
    if (m_started) {
        ++m_exchanges;
        // Started by a landing, it waited for that reply; otherwise for whatever had landed.
        int level = m_anyLandedLevels + 1;
        if (!m_landing.empty()) {
            const auto parent = m_levelOf.find(m_landing.back());
            // A parent at level 2 gives 3. A parent without a level, such as one started before
            // start(), gives 1.
            level = parent != m_levelOf.end() ? parent->second + 1 : 1;
        }
        m_levelOf[&flight] = level;
        if (flight.followUp()) {
            ++m_followUps;
            m_followUpLevels = std::max(m_followUpLevels, level);
        } else {
            m_open.insert(&flight);
        }
    }
    if (m_previous)
        m_previous->flightStarted(flight);
}

void ActionClock::flightLanding(const ExchangeFlight& flight)
{
    if (m_started && !done()) {
        m_landed.set = true;
        m_landed.at = Clock::now();
    }
    // Pushed before the notice is passed on, so that an exchange started during the landing finds
    // its parent innermost.
    m_landing.push_back(&flight);
    const auto level = m_levelOf.find(&flight);
    if (level != m_levelOf.end()) {
        // After an own reply at level 1 and a follow-up at level 2, this is 2 while m_landedLevels
        // stays 1.
        m_anyLandedLevels = std::max(m_anyLandedLevels, level->second);
        if (!flight.followUp())
            m_landedLevels = std::max(m_landedLevels, level->second);
    }
    if (m_previous)
        m_previous->flightLanding(flight);
}

void ActionClock::flightLanded(const ExchangeFlight& flight)
{
    m_open.erase(&flight);
    if (!m_landing.empty() && m_landing.back() == &flight)
        m_landing.pop_back();
    // Only exchanges started after start() have a level to erase, so earlier ones leave the
    // follow-up time alone.
    if (m_levelOf.erase(&flight) > 0 && flight.followUp()) {
        m_followUpLanded.set = true;
        m_followUpLanded.at = Clock::now();
    }
    if (m_previous)
        m_previous->flightLanded(flight);
    // Comes after the previous observer has heard, so that anything it changes on the landing,
    // such as hiding a dialog, is already seen.
    check();
}

void ActionClock::modalLoopStarted(int action)
{
    if (m_previous)
        m_previous->modalLoopStarted(action);
}

void ActionClock::modalLoopEnded(int action)
{
    if (m_previous)
        m_previous->modalLoopEnded(action);
}
