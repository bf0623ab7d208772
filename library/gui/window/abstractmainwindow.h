#pragma once

#include "requestledger.h"

#include "component/icomponent.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QCloseEvent;
class QEvent;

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
// exchange. It is carried out once the last of their replies has been judged.
//
// Every close, whoever asks for it, comes to one hook, queryClose(reason), which holds the
// window's close rules: the reason is the strongest one the window has to close. Windows
// override queryClose rather than closeEvent.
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

    // Closes the window because the record it shows was deleted (closeFor(RecordDeleted)).
    // Nothing can be saved to the record any more; a window with unsaved changes asks whether to
    // discard them or to stay open with them.
    void closeDeleted();
    // True once the record is known to be deleted.
    bool recordDeleted() const;

    // One of the window's writes went out and no reply came: nobody knows whether the server
    // carried it out. The window reads its record back (readBack) once it next hears from the
    // server (heardFromServer), and before it writes the record again.
    void readBackWhenServerAnswers();
    // True from readBackWhenServerAnswers() until the read-back ran.
    bool readBackDue() const;
    // Makes a due read-back at once (before a write, which must not store a second copy of what
    // may be stored already). True when nothing is left unknown afterwards.
    bool readBackNow();
    // Treats the record as deleted, as closeDeleted() does, once the calls on the stack (the
    // exchange whose reply told it, a close being asked) have returned: for a window that learns
    // from a reply or a read-back that another session deleted its record.
    void closeDeletedLater();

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
    // Asks queryClose with the reason the close is asked with.
    void closeEvent(QCloseEvent* event) override;
    // The window's close rules: true when the window may close for that reason, which may ask
    // the user first. The base closes a window whose session ended and that holds nothing unsaved
    // without asking the hook; with unsaved changes it asks, over the window, whether they are
    // discarded (Cancel keeps the window open, unless its session duration ran out too), which is
    // what the base's hook does for SessionEnded. For every other reason the base's hook accepts.
    virtual bool queryClose(CloseReason reason);
    // Called with every reply the window hears, before it is judged: a usable reply (a pair the
    // server sent) tells that the server answers again, and a due read-back is made once the
    // exchange has returned. Windows that take their replies themselves call it first.
    void heardFromServer(common::Ercode majorErcode);
    // Learns what became of the writes whose outcome is unknown: hands each kept write to
    // readBack(write), and keeps those whose read failed for the next answer of the server. A
    // window that learns in its own way overrides it.
    virtual void readBack();
    // A write of the window's own whose outcome is unknown (it left and no usable reply came):
    // the window keeps it until it hears from the server again, then hands it to readBack(write)
    // to learn what the store holds. Noted by the window's one way in for every such write.
    void keepUnknownWrite(const RequestLedger::Request& write);
    // The writes whose outcome is still unknown, in the order they were sent.
    const std::vector<RequestLedger::Request>& unknownWrites() const;
    // What became of a read-back of one write.
    enum class ReadBack {
        Learnt, // the store was read: the window shows it under the user's edits made since
        // The window read back all it shows (a browser listed its place again): every write kept
        // is learnt with this one, however many there are.
        LearntAll,
        Failed, // the store could not be read: the write is read back when the server next answers
    };
    // Reads the record of one write whose outcome was unknown back and lays what the store holds
    // under what the user changed since that write: a field he changed since stays as he left it
    // and stays unsaved, the rest shows the store (a record the store no longer holds is treated
    // as deleted). The base learns nothing: Learnt.
    virtual ReadBack readBack(const RequestLedger::Request& write);

    // Tells the user, over this window, that a request of its own was not done: text says what
    // (the context the request was sent with), why says why, and the verdict whether it is known
    // not to be done. The base shows a warning box (modal::refusal); a window that says it
    // otherwise overrides it.
    virtual void tellNotDone(const QString& text, const QString& why, replyverdict::Verdict verdict);
    // What the sender of a request does once send() returned: tells why it was not done
    // (RequestLedger::whyNotDone), when it is one the user is to be told of.
    void tellIfNotDone(const RequestLedger::Sent& sent);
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

    CloseState m_closeState = CloseState::Open;
    // The reasons that hold, one bit each.
    unsigned m_closeReasons = 0;
    // The reason the running or last queryClose was asked with.
    CloseReason m_askedWith = CloseReason::User;
    bool m_keptWithoutSession = false;
    bool m_readBackDue = false; // a write's outcome is unknown until the record is read back
    bool m_readBackQueued = false;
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
};
