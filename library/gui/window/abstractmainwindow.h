#pragma once

#include "closepolicy.h"
#include "readbackqueue.h"
#include "recordgone.h"
#include "recordnotice.h"
#include "recordwatch.h"
#include "sessionowner.h"
#include "writegate.h"

#include "component/icomponent.h"
#include "gui/replyverdict.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class ActionJob;
class QCloseEvent;
class WindowBus;
class RequestLedger;
struct Answer;
class QEvent;
class QLabel;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of every window of the client: a main window that is a node of the component bus.
// Once its view manager has attached it below the executive bus, it hears the events of that bus
// and sends its own requests into it through deliverRequest. A window handles the replies to its
// own requests in their continuations (requests().send(...).then(...)), and learns what other
// windows created, changed or ended from the record news (recordNews); receiveEvent hears the
// other events of the bus. Windows hear neither the bus's replies nor its requests.
//
// The window is made of parts, one concern each, that it holds and wires to its own hooks:
//  - its requests (RequestLedger), each sent with its continuation;
//  - the close policy (ClosePolicy): when a close waits for the window's dialogs, action or
//    requests, and the strongest reason it is asked with; windows override queryClose rather
//    than closeEvent;
//  - the read-back queue of its writes whose outcome is unknown, each read back as the code that
//    sent it named (ReadBackQueue);
//  - the record news it takes from and tells the client (RecordWatch);
//  - the write gate (WriteGate), which offers every control that writes by whyNotWritable alone.
// What is left here is what ties them: the ended session and the unsaved changes.
class AbstractMainWindow : public QMainWindow, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainWindow)

public:
    explicit AbstractMainWindow(QWidget* parent = nullptr);
    ~AbstractMainWindow() override;

    using CloseReason = ::CloseReason;
    using ReadBack = ReadBackQueue::ReadBack;

    // Closes the window for that reason, which holds from now on: a later close of the window
    // is asked with it too, and one stronger than the reason the user is being asked about is
    // asked again, as such, once he declined the first.
    void closeFor(CloseReason reason);
    // True from the moment the window was asked to close while its dialogs ran until it closed,
    // and once it has closed: it shows nothing more and waits to be deleted.
    bool isClosing() const;
    // True when isClosing() is, but not while a close of the window system waits only for the
    // window's own requests: the dialogs that tell their answers still run over the window.
    bool closeEndsDialogs() const;
    // True when isClosing() is, and also while the window asks the user about its close: a
    // logoff that closes the windows waits for that answer, which decides whether the window goes.
    bool closeUnderWay() const;
    // True when isClosing() is, and also while a close waits for the window's own action (its
    // save) to end: what only follows the action (a read of what other sessions changed) is not
    // started then.
    bool closeAsked() const;
    // Opens, with open, the window that a request of this window asked for (an editor from a
    // document read), unless this window was asked to close meanwhile: the close waited for the
    // request only to tell its answer, and a closing window opens nothing more.
    void openAsked(const std::function<void()>& open) const;
    // Why a window goes once its own save is answered: a close came while its changes were in a
    // save on its way, the user chose Save in its close question, or he sent what it holds.
    enum class CloseOnceSaved { No, Saving, Asked, Sent };
    // True while the window was asked to close and goes once a write of its own on its way is
    // answered (an editor's save, a keyring's saves): a logoff waits for it. Held in one place
    // for every window that saves (closeOnceSaved), until its session ends.
    virtual bool closesOnceAnswered() const;

    // Closes the window because the record it shows was deleted (closeFor(RecordDeleted)), once:
    // a window with unsaved changes asks whether to discard them or to stay open with them.
    void closeDeleted();
    // True once the record is known to be deleted.
    bool recordDeleted() const;
    // Whether the user may keep the window open when he is asked about its close: always, but
    // once the session duration it was opened under ran out.
    bool mayStayOpen() const;

    // Why the window can write nothing to the server now, in the user's words: its session ended
    // or its record is gone (recordDeletedStatus); empty while it can. The one source of the
    // state of every control that writes (writes()).
    QString whyNotWritable() const;
    WriteGate& writes();

    // True while a write of the window's own has an unknown outcome that is not read back yet.
    bool readBackDue() const;
    // Makes a due read-back now, and runs then, from the event loop, with whether nothing is left
    // unknown afterwards: before a write, which must not store a second copy of what may be
    // stored already. then runs with true when nothing is due; never once the window has closed.
    void readBackFirst(std::function<void(bool learnt)> then);
    // What a read-back that found no record learnt: a record the store no longer holds is treated
    // as deleted (closeDeletedLater) and the write is learnt; one that could not be read leaves
    // the write to be read back when the server next answers.
    ReadBack learntMissing(bool gone);

    // Treats the record as deleted, as closeDeleted() does, once the calls on the stack have
    // returned: for a window that learns from a reply or a read-back that another session
    // deleted its record. The whole client learns it with the window (announceGone).
    void closeDeletedLater();
    // Learns that the record is deleted, and has the whole client learn it, without closing.
    void markDeleted();
    // Tells the whole client that the record is gone, as a delete here does: every window that
    // shows it or depends on it learns it (recordNews), this one first. Nothing once the window's
    // session ended.
    void announceGone(const GoneRecord& record);
    // What a window does with an answer that says the record its request named no longer exists
    // (a write refused because another session deleted it first): the whole client learns that
    // record is gone, as after a delete here (announceGone). Whether the answer said so.
    bool announceIfGone(const Answer& answer, const GoneRecord& record);
    // The bus's way in for events (connectView): record news to recordNews while the window
    // belongs to its session; every other event to receiveEvent.
    void takeEvent(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event);

    // What the window holds that the user changed and has not saved, named for him (a document's
    // name, a message's subject); empty when nothing is unsaved.
    virtual QString unsavedChanges() const;
    // Whether a close now would ask the user first or wait for something of the window's own:
    // unsaved changes, a close under way or held for a save, dialogs of its own open. A logoff
    // closes these windows while the session can still save, and the others once it has ended.
    virtual bool closeAsksFirst() const;
    // The session the window was opened in has ended. From now on the window sends nothing and
    // takes no reply, and nothing it holds can be saved any more. With unsaved changes it stays
    // open, cut off from the server (keepWithoutSession), so that the user can still read, copy,
    // export or print them until he closes it; true then. Otherwise its close accepts without
    // asking; false.
    bool leaveEndedSession();
    // True once leaveEndedSession() was called.
    bool sessionEnded() const;
    // The user and server of the session the window was opened in, kept after it ended.
    const SessionOwner& sessionOwner() const;
    // Closes a window whose session ended without its question: what it kept unsaved is dropped.
    // For a logon of another user, or to another server, whom the window must show nothing.
    // Nothing while the window's session goes on.
    void closeDiscardingEndedSession();

    // Held by the window for as long as one of its own actions runs (a save, from the reads it
    // makes before it writes to the telling of its outcome; an ActionJob holds one). A close the
    // window system asks meanwhile does not cut in: it is decided once the last action returned
    // (and the requests it left on their way were answered).
    class ActionCloseHold
    {
    public:
        explicit ActionCloseHold(AbstractMainWindow* window);
        ~ActionCloseHold();
        ActionCloseHold(const ActionCloseHold&) = delete;
        ActionCloseHold& operator=(const ActionCloseHold&) = delete;

    private:
        AbstractMainWindow* m_window;
        // Expires as the window's own destructor ends: a hold that ends later, while the
        // widget's teardown deletes what held it, has no window left to tell.
        std::weak_ptr<const int> m_alive;
    };

    // A window that closed, and is deleted on close, is not shown again.
    void setVisible(bool visible) override;

    // The one way every window, and what acts for it (a key opener), tells that the user's own
    // Cancel ended an action of the window (the answer says so, Answer::cancelled): never as a
    // failure, with no box and no "could not be read"; what came before the Cancel stays shown,
    // and the status line says that the action was cancelled (tellCancelled). True then; false
    // for any other answer, which the caller tells as it does.
    bool tellIfCancelled(const Answer& answer);
    // Says on the window's status line that the user cancelled its action.
    void tellCancelled();

    // The requests the window sent and waits for. The window sends its requests to the server
    // through it, and so does what acts for the window (a key opener).
    RequestLedger& requests();
    const RequestLedger& requests() const;

    // The bus the window's view manager attached it to, through which the window reaches the
    // managers of that bus and hears that the server answered; null while it is attached to none.
    WindowBus* bus() const;
    // Attaches the window to the bus (the bus's connectView): once the server answers an exchange
    // of the session, a write of the window's whose outcome is unknown is read back.
    void attachTo(WindowBus* bus);

signals:
    void deliverRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string());
    void deliverReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string());
    void deliverEvent(
        common::Evcode majorEvcode, common::Evcode minorEvcode = 1, const std::string& event = std::string());

public slots:
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;

protected:
    // Hands the close to the close policy, which holds it back while it waits.
    bool event(QEvent* event) override;
    // Decides the close with the strongest reason that holds: once the session ended, the one
    // question of an ended session (its changes are discarded, or it stays open with them while
    // mayStayOpen()); otherwise the window's own rules (queryClose).
    void closeEvent(QCloseEvent* event) override;
    // The window's own close rules: true when the window may close for that reason, which may ask
    // the user first (a window that offers Cancel offers it while mayStayOpen()). Never asked
    // once the session ended. The base accepts.
    virtual bool queryClose(CloseReason reason);
    // Runs a question of the window's own that decides whether it goes (the console's logoff) as
    // the question of a close: a close asked of the window while it runs is this one's, and ends
    // none of the window's dialogs. Its answer.
    bool askAsClose(const std::function<bool()>& question);
    // The record the window shows, by which its end is named (an editor's document or message, a
    // keyring's document or folder, a reader's copy); none for a window that lists records.
    virtual std::optional<GoneRecord> shownRecord() const;
    // The window learnt that a record was created, changed or is gone (a write of this window or
    // another, announceGone). By default: when the record the window shows is gone, the window
    // treats it as deleted (closeDeletedLater). Windows show what they show of the record as the
    // notice carries it; those that list records take the rows of one gone away.
    virtual void recordNews(const RecordNotice& notice);
    // What the window says once its record was deleted and it stays open: the record's end and
    // that it can save nothing. A text of the shared context by default.
    virtual QString recordDeletedStatus() const;
    // Tells the user over the window why it can write nothing now, when it cannot; false then.
    // For the paths that reach a write in spite of the gate (a close's Save, Send).
    bool mayWriteOrTell();

    // Tells the user, over this window, that a request of its own was not done: text says what
    // (the context the request was sent with), why says why, and the verdict whether it is known
    // not to be done. The base shows a warning box (modal::refusal); a window that says it
    // otherwise overrides it.
    virtual void tellNotDone(const QString& text, const QString& why, replyverdict::Verdict verdict);
    // What a continuation does with an answer it has nothing more to say about: tells the user,
    // over this window, why the request was not done (Answer::whyNotDone) with the text it was
    // sent with, when it is one the user is told of; a Cancel as tellIfCancelled does.
    void tellIfNotDone(const Answer& answer);

    // The window goes once its save on its way is answered, for that reason; No drops it.
    void closeOnceSaved(CloseOnceSaved why);
    // Why the window goes once its save is answered; No when it does not.
    CloseOnceSaved closingOnceSaved() const { return m_closeOnceSaved; }
    // The reason the window was to go once its save was answered, which holds no more: the save
    // was answered.
    CloseOnceSaved takeCloseOnceSaved();
    // Whether a save of the window's own is on its way, which a close held by closeOnceSaved
    // waits for. By default the hold alone tells.
    virtual bool saveOnItsWay() const { return true; }

    // Called once by leaveEndedSession() on a window that stays open: it turns off every action
    // and widget that would reach the server or change what cannot be saved, and keeps those
    // that read. The base says so in the status bar, for as long as the window is open.
    virtual void keepWithoutSession();
    // Puts the label that says why the window does not write on its status bar, for as long as
    // the window is open.
    void showState(QLabel* state);

private:
    friend class ActionJob;
    friend class ModalRun;
    friend class RequestLedger;

    // What the parts hear from the ledger and the modal runs.
    void keepUnknownWrite(const ReadBackQueue::Reading& readBack);
    void runsEnded();
    bool closed() const;
    // Kills the window's running jobs without telling anything (its close, its session's end).
    void killJobsQuietly();

    // The parts' hooks into the window.
    ClosePolicy::Hooks closeHooks();
    ReadBackQueue::Hooks readBackHooks();
    RecordWatch::Hooks newsHooks();
    // A reason to close holds for the first time: one that stops writes turns the gate's
    // controls off, and a record's end is said on the status bar of a window that stays open.
    void reasonAdded(CloseReason reason);
    // The one question of a close after the session ended.
    bool askEndedSessionClose();

    bool m_keptWithoutSession = false;
    CloseOnceSaved m_closeOnceSaved = CloseOnceSaved::No;
    // The close of the ended session drops its unsaved changes without asking.
    bool m_discardEndedSession = false;
    const SessionOwner m_owner = SessionOwner::current();
    // The window's actions of several requests (ActionJob) that may still run: once the window
    // closed or its session ended, they are killed, and none of them ends or tells anything.
    std::vector<std::weak_ptr<ActionJob>> m_jobs;
    QPointer<WindowBus> m_bus;
    std::unique_ptr<RequestLedger> m_requests;
    WriteGate* m_writes;
    ClosePolicy m_close;
    ReadBackQueue m_readBacks;
    RecordWatch m_news;
    // Held for the window's life by the window alone, and let go first of its members (see
    // ActionCloseHold).
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};
