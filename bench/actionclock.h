#pragma once

#include "network/exchangeflight.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

// Times one action of the user's in the client's real windows, as the user sees it: from the
// input event to the first paint that shows the result, with everything the client does in
// between. While it lives it watches every event of the application and hears the GUI thread's
// exchanges before the waiting dialog does (it passes them on).
//
// The action's moments are marks, each the first paint of a widget (or of a widget inside it) at
// which a condition holds: the rows of a list painted, then their names. The last mark is the
// result, which counts once the action itself is over as well: every exchange it started has
// landed but the follow-ups (ExchangeFlight::FollowUpScope), whose reads show nothing the user
// waits for, and no waiting dialog shows. When that comes after the paint (the last reply changed
// nothing on screen), the result counts from then. A mark without a widget counts as its condition
// holds: a window that goes.
//
// It keeps which exchange followed which: one started by the landing of another waited for its
// reply and stands a level below it; one started otherwise stands a level below the deepest of
// the exchanges that had landed by then (none: the first level). A mark's levels are those of the
// exchanges that had landed when its condition first held (a follow-up among them when the mark
// shows what it read, the names of a listing); the result's take in the action's own exchanges as
// well, which it waits for. The follow-ups are counted apart, with their own levels and the moment
// the last of them landed.
class ActionClock final : public QObject, public ExchangeFlight::Observer
{
public:
    using Clock = std::chrono::steady_clock;

    struct Mark
    {
        std::string name;
        // The widget whose paint shows it; null while it does not exist (and for a mark that is
        // not painted).
        std::function<QWidget*()> widget;
        std::function<bool()> holds;
        // A mark that no widget paints: its condition alone.
        bool painted = true;
    };

    explicit ActionClock(std::vector<Mark> marks);
    ~ActionClock() override;
    ActionClock(const ActionClock&) = delete;
    ActionClock& operator=(const ActionClock&) = delete;

    // The user's input goes now: the time, the GUI thread's CPU time and the exchanges count from
    // here.
    void start();
    bool started() const { return m_started; }
    // Whether the result is painted.
    bool done() const;
    // Looks at the marks again between events: a mark that no paint shows holds from a
    // continuation that runs after the reply's landing was heard.
    void poll() { check(); }

    Clock::time_point startedAt() const { return m_startedAt; }
    // When the mark was painted, or nothing yet.
    bool stamped(std::size_t mark) const;
    Clock::time_point stampedAt(std::size_t mark) const;
    // Milliseconds from the input to the mark; negative when it has not come.
    double markMs(std::size_t mark) const;
    double resultMs() const { return markMs(m_marks.size() - 1); }
    // Milliseconds from the input to the moment the windows held the result and the action was
    // over, paint or not: what a test of the window's state sees.
    double stateMs() const;
    // When the GUI thread heard the last reply of the action land before the result, if one did:
    // on loopback, where no proxy sees the bytes arrive, the start of the client's own time after
    // the last reply.
    bool landed() const { return m_landed.set; }
    Clock::time_point lastLandingAt() const { return m_landed.at; }
    // The GUI thread's CPU time from the input to the result, in milliseconds.
    double cpuMs() const { return m_cpuMs; }
    // Exchanges the action started, and of them the follow-ups.
    int exchanges() const { return m_exchanges; }
    int followUps() const { return m_followUps; }
    // The levels of the exchanges the mark waited for: how many replies, one after another, came
    // before it. Zero for a mark that waited for none, or has not come.
    int markLevels(std::size_t mark) const;
    int resultLevels() const { return markLevels(m_marks.size() - 1); }
    // The levels of the follow-ups, counted from the input as the action's own are, and the
    // milliseconds from the input to the last follow-up landed; negative when none landed.
    int followUpLevels() const { return m_followUpLevels; }
    double followUpMs() const;
    // Whether a waiting dialog showed during the action.
    bool dialogShown() const { return m_dialogSeen; }

    void flightStarted(const ExchangeFlight& flight) override;
    void flightLanding(const ExchangeFlight& flight) override;
    void flightLanded(const ExchangeFlight& flight) override;
    void modalLoopStarted(int action) override;
    void modalLoopEnded(int action) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Stamp
    {
        bool set = false;
        Clock::time_point at;
        // The levels the action's landed exchanges had reached by then.
        int levels = 0;
    };

    bool isResult(std::size_t mark) const { return mark + 1 == m_marks.size(); }
    // The mark's condition, the levels landed noted the first time it holds.
    bool holds(std::size_t mark);
    // The action has no exchange of its own in flight and shows no waiting dialog.
    bool actionOver() const;
    bool painting(std::size_t mark, QObject* receiver) const;
    void stamp(std::size_t mark);
    // Looks at the marks again outside a paint: the action may have ended since the result was
    // painted, or a window gone.
    void check();

    std::vector<Mark> m_marks;
    std::vector<Stamp> m_stamps;
    // The levels landed when each mark's condition first held; -1 before.
    std::vector<int> m_heldLevels;
    // Whether the result's widget was painted while its condition held, since the last waiting
    // dialog showed.
    bool m_resultPainted = false;
    // Whether it was painted when the waiting dialog showed over it: the window shows it again as
    // the dialog goes, from what it kept, without painting it anew.
    bool m_coveredPaint = false;
    Stamp m_state;
    Stamp m_landed;
    ExchangeFlight::Observer* m_previous;
    bool m_started = false;
    Clock::time_point m_startedAt;
    double m_cpuStartMs = 0;
    double m_cpuMs = 0;
    std::set<const ExchangeFlight*> m_open;
    // The level of each exchange of the action in flight, and the landings under way, innermost
    // last: a landing runs the continuation that may start the next level.
    std::map<const ExchangeFlight*, int> m_levelOf;
    std::vector<const ExchangeFlight*> m_landing;
    // The deepest level landed so far, of the action's own exchanges and of any, follow-ups
    // included.
    int m_landedLevels = 0;
    int m_anyLandedLevels = 0;
    int m_followUpLevels = 0;
    Stamp m_followUpLanded;
    int m_exchanges = 0;
    int m_followUps = 0;
    bool m_dialogSeen = false;
};
