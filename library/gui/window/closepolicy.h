#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QEvent;
class QObject;
class QWidget;
class QWindow;

// Why a window closes, weakest first: a close is asked with the strongest that holds.
enum class CloseReason {
    // The user (the Close action, the window's close button), or the client closing the window
    // for none of its own reasons (a logoff).
    User,
    // The record it shows was deleted: nothing can be saved to it any more.
    RecordDeleted,
    // The session duration it was opened under ran out: the close cannot be refused.
    SessionTimeOver,
    // The session it was opened in ended: it sends nothing, takes no reply and can save nothing.
    SessionEnded,
};

// When and for what a window closes. A close asked while the window's own dialogs or menus run
// ends them and is carried out once they have returned; one the window system asks waits too
// while an action of the window's own runs (its save, from the reads before the write to the
// telling of its outcome) and while a request of its own is on its way, and then until the
// dialogs in which it tells what the server answered have returned. The closes the client
// makes itself (a delete, a logoff) wait only for the dialogs. Once it goes ahead, the close is
// decided by the window's rules with the strongest reason that holds; a stronger reason that came
// while the user was asked about a weaker one, which he declined, is asked again, as such. While
// the window asks, a close of its platform window is held back, and the user's answer decides.
//
// The window hands the policy its events (watch, holdsBack, decided) and its closeEvent (decide).
class ClosePolicy
{
public:
    // What the policy asks of its window.
    struct Hooks
    {
        // Ends the window's own dialogs and menus that run; true when some did (the close waits
        // until they have returned).
        std::function<bool()> endRuns;
        // Whether dialogs or menus of the window's own run (a verdict being told): a close that
        // waits for requests goes once they have returned. Unset: none is waited for.
        std::function<bool()> runs;
        // Whether a request of the window's own is on its way.
        std::function<bool()> requestsWait;
        // The window's rules: whether it may close for that reason (it may ask the user).
        std::function<bool(CloseReason)> mayClose;
        // The reason holds from now on, for the first time.
        std::function<void(CloseReason)> reasonAdded;
    };

    ClosePolicy(QWidget* window, Hooks hooks);
    ~ClosePolicy();
    ClosePolicy(const ClosePolicy&) = delete;
    ClosePolicy& operator=(const ClosePolicy&) = delete;

    // Closes the window for that reason, which holds from now on (addReason).
    void closeFor(CloseReason reason);
    // Notes that the reason holds, without closing: a later close is asked with it.
    void addReason(CloseReason reason);
    bool holds(CloseReason reason) const;
    // The strongest reason that holds; User when none does.
    CloseReason reason() const;

    // True from the moment a close waits for the window's runs or requests until it closed, and
    // once it has closed.
    bool isClosing() const;
    // True when isClosing() is, and also while the window asks the user about its close.
    bool closeUnderWay() const;
    // True when isClosing() is, and also while a close waits for the window's own action: the
    // window goes once the action ended, and starts nothing that follows it.
    bool closeAsked() const;
    // True when isClosing() is, but not while the close waits only for the window's own requests:
    // their answers are still told in dialogs over the window (a refused save is told before the
    // close asks about the unsaved changes). A close that ended the window's dialogs ends those
    // that come after it too.
    bool endsDialogs() const;
    bool closed() const;
    // Closed and deleted on close: it is not shown again.
    bool awaitsDeletion() const;

    // Runs a question of the window's own that decides whether it goes as the question of a close:
    // a close asked meanwhile is this one's. Its answer.
    bool askAsClose(const std::function<bool()>& question);
    // The window's closeEvent: whether it closes, by its rules, with the strongest reason.
    bool decide();

    // The window's event(), before its base sees the event: notes a show and keeps the hold-back
    // of closes on the platform window.
    void watch(QEvent* event);
    // For a close event: true when the policy has settled it here (accepted once closed, ignored
    // while asking or while it waits); false when the window's base is to decide it now, after
    // which decided() is called.
    bool holdsBack(QEvent* close);
    void decided(const QEvent* close);

    // An action of the window's own begins or ends (nested ones count).
    void actionBegan();
    void actionEnded();
    // The last of the window's runs returned, or the last of its requests on its way was
    // answered: a close that waited for them goes ahead, from the event loop.
    void runsEnded();

private:
    // Where the window's close stands.
    enum class State {
        Open,
        // A close waits for the window's runs to end (it ended them), and then for its own
        // exchanges.
        Deferred,
        // A close of the window system waits for the window's own requests to be answered and
        // for the dialogs that tell their answers. The window is closing (it sends nothing more
        // and takes no next step), but it tells what it hears.
        AfterRequests,
        // A close of the window system waits for the window's own action to return. The window
        // is not closing meanwhile: the action sends, hears and tells as it would without it.
        AfterAction,
        // The window's rules run (they may ask the user); a close asked meanwhile is theirs.
        Asking,
        // Closed; shown again only when not deleted on close.
        Closed,
        // Closed, and deleted on close: it waits to be deleted and is not shown again.
        AwaitsDeletion,
    };

    // Whether the close waits for the window's runs, its action or its requests (ending its
    // runs), and for which: Open when it goes ahead now.
    State waits(bool fromWindowSystem);
    // No action of the window's own runs, none of its requests is on its way, and none of its
    // dialogs (the telling of an answer) runs.
    bool mayGo() const;
    bool waiting() const;

    QWidget* m_window;
    Hooks m_hooks;
    State m_state = State::Open;
    // The reasons that hold, one bit each.
    unsigned m_reasons = 0;
    // The reason the running or last question was asked with.
    CloseReason m_askedWith = CloseReason::User;
    // How many actions of the window's own run, nested or one inside another's wait.
    int m_actions = 0;
    // Holds back a close of the platform window while the window asks about its close.
    std::unique_ptr<QObject> m_closeWhileAsking;
    QPointer<QWindow> m_filteredHandle;
};
