#pragma once

#include "requestledger.h"

#include "component/icomponent.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QEvent;

#include <string>

// The base of every window of the client: a main window that is a node of the component bus.
// Once its view manager has attached it below the executive bus, it hears every event and reply
// of that bus and sends its own requests into it through deliverRequest. Replies whose error
// pair is not (0, 0) go to processError, all others to processReply; a window overrides those
// and receiveEvent for what concerns it. Windows never hear requests.
//
// A close asked while the window's own dialogs or menus run (ModalRun) ends them and is carried
// out once they have returned; a window that is closing starts no new dialog. So is a close that
// the window system asks while one of the window's own requests waits for the server
// (OwnExchange): it comes inside the exchange's wait, and is carried out once the reply has been
// judged.
class AbstractMainWindow : public QMainWindow, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainWindow)

public:
    explicit AbstractMainWindow(QWidget* parent = nullptr);
    ~AbstractMainWindow() override;

    // True from the moment the window was asked to close while its dialogs ran until it closed,
    // and once it has closed: it shows nothing more and waits to be deleted.
    bool isClosing() const;

    // Closes the window because the record it shows was deleted. Nothing can be saved to the
    // record any more; a window with unsaved changes asks whether to discard them or to stay
    // open with them.
    void closeDeleted();
    // True once closeDeleted() was called.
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

    // A window that closed, and is deleted on close, is not shown again.
    void setVisible(bool visible) override;

    // The requests the window sent and waits for. The window sends its requests to the server
    // through it, and so does what acts for the window (a key opener).
    RequestLedger& requests();
    const RequestLedger& requests() const;

    // Marks one of the window's own requests as on its way for as long as it lives, around the
    // emit that sends it.
    class OwnExchange
    {
    public:
        explicit OwnExchange(AbstractMainWindow* window);
        ~OwnExchange();
        OwnExchange(const OwnExchange&) = delete;
        OwnExchange& operator=(const OwnExchange&) = delete;

    private:
        QPointer<AbstractMainWindow> m_window;
    };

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
    // Called with every reply the window hears, before it is judged: a usable reply (a pair the
    // server sent) tells that the server answers again, and a due read-back is made once the
    // exchange has returned. Windows that take their replies themselves call it first.
    void heardFromServer(common::Ercode majorErcode);
    // Learns what became of the writes whose outcome is unknown: reads the record back and shows
    // it as saved where the store holds what the user wrote, or as deleted where it is gone.
    // Nothing by default.
    virtual void readBack();
    // Called once by leaveEndedSession() on a window that stays open: it turns off every action
    // and widget that would reach the server or change what cannot be saved, and keeps those
    // that read. The base says so in the status bar, for as long as the window is open.
    virtual void keepWithoutSession();
    // Asks, over the window whose session ended, whether its unsaved changes are discarded as it
    // closes; Cancel keeps it open, unless the close is forced. True when the window may close.
    bool discardAfterSessionEnded(bool forced);

private:
    friend class ModalRun;
    // Called when the last of the window's modal runs has returned.
    void runsEnded();

    bool m_closeAsked = false; // a close waits for the window's runs or own exchanges to end
    int m_ownExchanges = 0; // own requests on their way
    bool m_inClose = false; // the close handler runs (it may ask the user)
    bool m_closed = false;
    bool m_recordDeleted = false;
    bool m_deletedWhileAsking = false; // the record went while a close of the user's was asked
    bool m_deletedCloseAsked = false; // a close refused after the record went was asked again
    bool m_sessionEnded = false;
    bool m_keptWithoutSession = false;
    bool m_awaitsDeletion = false; // closed, and deleted on close
    bool m_readBackDue = false; // a write's outcome is unknown until the record is read back
    bool m_readBackQueued = false;
    RequestLedger m_requests {this};
};
