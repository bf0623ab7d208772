#pragma once

#include "recordgone.h"
#include "recordnotice.h"
#include "requestledger.h"
#include "writegate.h"

#include "component/icomponent.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QCloseEvent;
class QEvent;
class QLabel;
class QWindow;

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The base of every window of the client: a main window that is a node of the component bus.
// Once its view manager has attached it below the executive bus, it hears every event and reply
// of that bus and sends its own requests into it through deliverRequest. Replies whose error
// pair is not (0, 0) go to processError, all others to processReply; a window overrides those
// and receiveEvent for what concerns it. Windows never hear requests.
//
// A close asked while the window's own dialogs or menus run (ModalRun) ends them and is carried
// out once they have returned; a window that is closing starts no new dialog. So is a close that
// the window system asks while one of the window's own requests is on its way (RequestLedger):
// one being exchanged, whose wait the close comes in, or one the gateway held behind another
// exchange. It is carried out once the last of their replies has been judged. And so is one that
// the window system asks while the window is inside an action of its own (ActionScope: a save,
// with the reads it makes before it writes): the action runs to its end as if no close had come,
// and the close is decided once, when it has returned.
//
// Every close, whoever asks for it, is decided in one place (closeEvent): first by the client's
// close rules, the same for every window (the window's dialogs and requests first, nothing but
// unsaved changes asked about once the session ended, a stronger reason asked again), then by
// the window's own hook, queryClose(reason), with the strongest reason the window has to close.
// Windows override queryClose rather than closeEvent.
//
// Whether the window may write (its record is there, its session goes on, the window allows it)
// is worked out in one place too (whyNotWritable): every control that writes is under the
// window's WriteGate, which offers it by that alone.
class AbstractMainWindow : public QMainWindow, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainWindow)

public:
    explicit AbstractMainWindow(QWidget* parent = nullptr);
    ~AbstractMainWindow() override;

    // Why the window closes, weakest first: a close is asked with the strongest that holds.
    enum class CloseReason {
        // The user (the Close action, the window's close button), or the client closing the
        // window for none of its own reasons (a logoff).
        User,
        // The record it shows was deleted: nothing can be saved to it any more.
        RecordDeleted,
        // The session duration it was opened under ran out: the close cannot be refused.
        SessionTimeOver,
        // The session it was opened in ended: it sends nothing, takes no reply and can save
        // nothing (leaveEndedSession).
        SessionEnded,
    };

    // Closes the window for that reason, which holds from now on: a later close of the window
    // is asked with it too. A close for a reason stronger than the one the window is asking the
    // user about is asked again, as such, once the user declined the first.
    void closeFor(CloseReason reason);
    // The strongest reason that holds; User when none does.
    CloseReason closeReason() const;

    // True from the moment the window was asked to close while its dialogs ran until it closed,
    // and once it has closed: it shows nothing more and waits to be deleted.
    bool isClosing() const;
    // True when isClosing() is, and also while the window asks the user about its close: a
    // logoff that closes the windows waits for that answer, which decides whether the window goes.
    bool closeUnderWay() const;
    // True while the window was asked to close and goes once a write of its own on its way is
    // answered (an editor's save): a logoff waits for it. The base never does.
    virtual bool closesOnceAnswered() const { return false; }

    // Closes the window because the record it shows was deleted (closeFor(RecordDeleted)).
    // Nothing can be saved to the record any more; a window with unsaved changes asks whether to
    // discard them or to stay open with them. Once the window knows, it does nothing more.
    void closeDeleted();
    // True once the record is known to be deleted.
    bool recordDeleted() const;
    // Whether the user may keep the window open when he is asked about its close: always, but
    // once the session duration it was opened under ran out. The one rule of every window.
    bool mayStayOpen() const;

    // Why the window can write nothing to the server now, in the user's words: its session ended,
    // its record is gone (recordDeletedStatus), or what the window itself says (whyNoWrites);
    // empty while it can. The one source of the state of every control that writes (writes()).
    QString whyNotWritable() const;
    // The controls of the window that write to the server, offered by whyNotWritable() alone.
    WriteGate& writes();

    // One of the window's writes went out and no reply came: nobody knows whether the server
    // carried it out. The window reads its record back (readBack) once it next hears from the
    // server (heardFromServer), and before it writes the record again.
    void readBackWhenServerAnswers();
    // True from readBackWhenServerAnswers() until the read-back ran.
    bool readBackDue() const;
    // Makes a due read-back at once (before a write, which must not store a second copy of what
    // may be stored already). True when nothing is left unknown afterwards.
    bool readBackNow();
    // Makes a due read-back now, and runs then, from the event loop, with whether nothing is left
    // unknown afterwards: before a write, which must not store a second copy of what may be
    // stored already. then runs at once with true when nothing is due; never once the window
    // has closed.
    void readBackFirst(std::function<void(bool learnt)> then);
    // Treats the record as deleted, as closeDeleted() does, once the calls on the stack (the
    // exchange whose reply told it, a close being asked) have returned: for a window that learns
    // from a reply or a read-back that another session deleted its record. The whole client
    // learns it with the window (announceGone of shownRecord()).
    void closeDeletedLater();
    // Learns that the record is deleted, and has the whole client learn it, as closeDeletedLater()
    // does, without closing: the window closes when it has said what it has to say
    // (closeFor(RecordDeleted)).
    void markDeleted();

    // Tells the whole client that the record is gone, as a delete here does: every window that
    // shows it or depends on it learns it (recordGone), this one too. Nothing once the window's
    // session ended.
    void announceGone(const GoneRecord& record);
    // The bus's way in for events (connectView): the news of a record's end goes to recordGone,
    // that of a record created or changed to recordChanged, as long as the window belongs to the
    // session it was opened in; every other event to receiveEvent.
    void takeEvent(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event);

    // What the window holds that the user changed and has not saved, named for him (a document's
    // name, a message's subject); empty when nothing is unsaved.
    virtual QString unsavedChanges() const;
    // The session the window was opened in has ended. From now on the window sends nothing and
    // takes no reply, and nothing it holds can be saved any more. With unsaved changes it stays
    // open, cut off from the server (keepWithoutSession), so that the user can still read, copy,
    // export or print them until he closes it; true then. Otherwise nothing is left to ask about
    // on closing, and its close accepts without asking; false.
    bool leaveEndedSession();
    // True once leaveEndedSession() was called.
    bool sessionEnded() const;
    // The bus's way in for replies (connectView): hands them to receiveReply as long as the window
    // belongs to the session it was opened in, and drops them once it has left it.
    void takeReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);

    // Held by the window for as long as one of its own actions runs (a save, from the reads it
    // makes before it writes to the telling of its outcome). A close the window system asks
    // meanwhile does not cut in: the action sends its requests, hears their replies and tells its
    // outcome as if none had come, and the close is decided once the last action returned (and
    // the requests it left on their way were answered).
    class ActionScope
    {
    public:
        explicit ActionScope(AbstractMainWindow* window);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        QPointer<AbstractMainWindow> m_window;
    };

    // A window that closed, and is deleted on close, is not shown again.
    void setVisible(bool visible) override;

    // The requests the window sent and waits for. The window sends its requests to the server
    // through it, and so does what acts for the window (a key opener).
    RequestLedger& requests();
    const RequestLedger& requests() const;
    // While a reply is handed to receiveReply: the request of this window it answers, taken from
    // the ledger and judged once by the window's one way in for replies; nothing for another
    // window's request. A handler acts on its verdict (asked()->judged) and never judges the
    // error pair again.
    const RequestLedger::Asked& asked() const;
    // While a reply is handed to receiveReply: the judge's verdict on it, whoever asked (of the
    // window's own request, the one asked() carries). A window that follows what another window
    // changed acts on it alike, and never reads the error pair itself.
    const replyverdict::Judged& judged() const;

    // Tells every open window that the server answered a direct exchange: a window whose write's
    // outcome is unknown reads it back, as after a reply it heard on the bus.
    static void serverAnswered();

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
    virtual void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string());
    virtual void processError(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string());

protected:
    bool event(QEvent* event) override;
    // Decides the close: the client's close rules, then the window's own (queryClose).
    //  - A close that comes while the window's own dialogs or menus run ends them and waits until
    //    they have returned; one from the window system waits too while an action of the
    //    window's own runs (ActionScope), until it returned, and while a request of the window's
    //    own is on its way, until its reply has been judged (closeWaits, which event() asks
    //    before it hands the close on).
    //  - Once the session ended nothing can be saved: a window that holds nothing unsaved goes
    //    without asking, one that does asks the one question of an ended session (its changes
    //    are discarded, or it stays open with them while mayStayOpen()); its own rules, which
    //    would offer a save or send what closing sends, are not asked.
    //  - Otherwise queryClose(reason) decides, with the strongest reason that holds.
    //  - A close of the client's own (the record went, the session ran out) that came while the
    //    window asked the user about a weaker one, which he then declined, is asked now, as such.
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
    // The window learnt that a record is gone (announceGone, a delete the server carried out).
    // By default: when it is the record the window shows, the window treats it as deleted
    // (closeDeletedLater). Windows that list records take their rows away.
    virtual void recordGone(const GoneRecord& record);
    // A write (of this window or another) created or changed a record: the window shows it as
    // the notice carries it, when it shows it. Nothing by default.
    virtual void recordChanged(const RecordNotice& notice);
    // The window's own reason to write nothing (it only reads what it shows); empty by default.
    virtual QString whyNoWrites() const;
    // What the window says once its record was deleted and it stays open: the record's end and
    // that it can save nothing. A text of the shared context by default.
    virtual QString recordDeletedStatus() const;
    // Tells the user over the window why it can write nothing now, when it cannot; false then.
    // For the paths that reach a write in spite of the gate (a close's Save, Send).
    bool mayWriteOrTell();
    // Called with every reply the window hears, before it is judged: a usable reply (a pair the
    // server sent) tells that the server answers again, and a due read-back is made once the
    // exchange has returned. Windows that take their replies themselves call it first.
    void heardFromServer(common::Ercode majorErcode);
    // Learns what became of the writes whose outcome is unknown: hands each kept write to
    // readBack(write, learnt) in turn, and keeps those whose read failed for the next answer of
    // the server; then runs finished.
    void readBackWrites(std::function<void()> finished);
    // A write of the window's own whose outcome is unknown (it left and no usable reply came):
    // the window keeps it until it hears from the server again, then hands it to readBack(write)
    // to learn what the store holds. Noted by the window's one way in for every such write.
    void keepUnknownWrite(const RequestLedger::Request& write);
    // What became of a read-back of one write.
    enum class ReadBack {
        Learnt, // the store was read: the window shows it under the user's edits made since
        // The window read back all it shows (a browser listed its place again): every write kept
        // is learnt with this one, however many there are.
        LearntAll,
        Failed, // the store could not be read: the write is read back when the server next answers
    };
    // What a read-back that found no record learnt: a record the store no longer holds is treated
    // as deleted (closeDeletedLater) and the write is learnt; one that could not be read leaves
    // the write to be read back when the server next answers.
    ReadBack learntMissing(bool gone);
    // Reads the record of one write whose outcome was unknown back and lays what the store holds
    // under what the user changed since that write: a field he changed since stays as he left it
    // and stays unsaved, the rest shows the store (a record the store no longer holds is treated
    // as deleted). The base learns nothing: Learnt.
    virtual ReadBack readBack(const RequestLedger::Request& write);
    // The same without waiting: reads the record back and hands learnt, from the event loop,
    // what became of the read-back. By default the waiting readBack(write) decides, at once.
    virtual void readBack(const RequestLedger::Request& write, std::function<void(ReadBack)> learnt);

    // Tells the user, over this window, that a request of its own was not done: text says what
    // (the context the request was sent with), why says why, and the verdict whether it is known
    // not to be done. The base shows a warning box (modal::refusal); a window that says it
    // otherwise overrides it.
    virtual void tellNotDone(const QString& text, const QString& why, replyverdict::Verdict verdict);
    // What the sender of a request does once send() returned: tells why it was not done
    // (RequestLedger::whyNotDone), when it is one the user is to be told of.
    void tellIfNotDone(const RequestLedger::Sent& sent);
    // What a continuation does with an answer it has nothing more to say about: tells the user,
    // over this window, why the request was not done (Answer::whyNotDone) with the text it was
    // sent with, when it is one the user is told of.
    void tellIfNotDone(const Answer& answer);
    // What a reply's handler does once it judged the request of the window's own it answers:
    // settles it with why the window did not take it as done (empty: it did), so that its
    // sender, still waiting, tells the user; once the sender returned (a request the gateway
    // held) nobody waits, and the user is told here of a failure. True when the sender was
    // settled.
    bool settleOrTell(const RequestLedger::Request& asked, const QString& failure);

    // Called once by leaveEndedSession() on a window that stays open: it turns off every action
    // and widget that would reach the server or change what cannot be saved, and keeps those
    // that read. The base says so in the status bar, for as long as the window is open.
    virtual void keepWithoutSession();

private:
    friend class ModalRun;
    friend class RequestLedger;
    // Where the window's close stands.
    enum class CloseState {
        Open,
        // A close waits for the window's runs or own exchanges to end.
        Deferred,
        // A close of the window system waits for the window's own action to return. The window
        // is not closing meanwhile: the action sends, hears and tells as it would without it.
        AfterAction,
        // queryClose runs (it may ask the user); a close asked meanwhile is its.
        Asking,
        // Closed; shown again only when not deleted on close.
        Closed,
        // Closed, and deleted on close: it waits to be deleted and is not shown again.
        AwaitsDeletion,
    };

    // The one way in for every reply the window hears, from the bus or handed by its ledger: takes
    // the request it answers from the ledger (judged), keeps a write whose outcome is unknown for
    // its read-back, notes that the server answered, and hands the reply to receiveReply with
    // asked() set.
    void hear(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);

    // Called when the last of the window's modal runs has returned, and when the last of its own
    // requests on their way has been answered: a close that waited for them goes ahead.
    void runsEnded();
    bool closed() const;
    bool holds(CloseReason reason) const;
    // Notes the reason; the first time a reason that stops writes holds, the gate learns it.
    void addReason(CloseReason reason);
    // The close rules of closeEvent: whether the close waits for the window's runs, its action
    // or its requests (ending its runs), and for which: Open when it goes ahead now.
    CloseState closeWaits(bool fromWindowSystem);
    // Whether a close that waits may go ahead now: no action of the window's own runs and none
    // of its requests is on its way.
    bool closeMayGo() const;
    // Puts the label that says why the window no longer writes on its status bar, for as long
    // as the window is open.
    void showState(QLabel* state);
    bool decideClose(CloseReason reason);
    // The one question of a close after the session ended.
    bool askEndedSessionClose();

    CloseState m_closeState = CloseState::Open;
    // Holds back a close of the platform window while the window asks about its close.
    QObject* m_closeWhileAsking = nullptr;
    QPointer<QWindow> m_filteredHandle;
    // The reasons that hold, one bit each.
    unsigned m_closeReasons = 0;
    // The reason the running or last queryClose was asked with.
    CloseReason m_askedWith = CloseReason::User;
    bool m_keptWithoutSession = false;
    // How many actions of the window's own run (ActionScope), nested or one inside another's wait.
    int m_actions = 0;
    bool m_readBackDue = false; // a write's outcome is unknown until the record is read back
    bool m_readBackQueued = false;
    bool m_readingBack = false; // a read-back runs
    // Hands the writes from the one at index on to their read-back, one after another.
    void readBackFrom(
        std::vector<RequestLedger::Request> writes, std::size_t index, std::function<void()> finished);
    std::vector<RequestLedger::Request> m_unknownWrites;
    RequestLedger::Asked m_asked;
    // The reply being handed to receiveReply, judged when a handler first asks (judged()).
    struct Heard
    {
        common::Opcode majorOpcode = 0;
        common::Ercode majorErcode = 0;
        common::Ercode minorErcode = 0;
        const std::string* reply = nullptr;
        mutable std::optional<replyverdict::Judged> judged;
    };
    Heard m_heard;
    RequestLedger m_requests {this};
    WriteGate* m_writes;
};
