#pragma once

#include "gui/replyverdict.h"

#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <Qt>

#include <functional>

class AbstractMainWindow;
class QAction;
class QDialog;
class QDrag;
class QMenu;
class QObject;
class QPoint;
class QWidget;

// One modal run over a window of the client: a dialog, message box, wizard or file dialog in its
// exec(), a context menu in its exec(), a drag, or the wait for the server.
//
// A window can be closed at any moment: by its session countdown on a clock tick, by logoff, by
// the reply that deleted its record. Such an event can arrive inside the event loop of one of
// the window's own dialogs, while the code that opened the dialog is still on the stack waiting
// for exec() to return. Every modal run in the client goes through this class, which keeps that
// code from ever running on a deleted window:
//
// - A run belongs to the window of the dialog's, menu's or drag source's parent chain (the
//   nearest AbstractMainWindow); the wait for the server belongs to no window.
// - A window asked to close while runs of its own are on the stack does not close yet: its runs
//   are ended innermost first (dialogs rejected, menus closed, a drag cancelled), so nothing the
//   user did not confirm is done. Once the last of them has returned and the calls that opened
//   them have unwound, the close is asked again from the event loop; that is when a modified
//   editor asks its question.
// - While any run lasts, deferred deletions are held and done once the outermost run has ended:
//   a window that closed during a run is deleted only after every call on the stack returned.
// - A window that is closing or closed starts no new run: the dialog is not shown and exec()
//   gives QDialog::Rejected at once. A close of the window system that waits only for the
//   window's own requests lets one kind through: a box that only tells (one OK button), so that
//   the answers the requests get are told over the window; the close goes once those boxes have
//   returned. A question, wizard, menu or drag is not shown then either: the close would drop
//   what the user answered in it.
//
// Callers use the functions of the namespace `modal` below rather than exec() and the static
// QMessageBox, QInputDialog and QFileDialog functions, and after one returns they look at the
// window through a QPointer or `modal::closing` before they act.
class ModalRun
{
public:
    // Starts a run of the dialog, menu or drag source `modal`; `window` names its window when
    // the parent chain does not (null for a run that belongs to no window).
    explicit ModalRun(QObject* modal, AbstractMainWindow* window = nullptr);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // False when the run must not start because its window is closing or closed; while a close
    // waits only for the window's requests, a box that only tells still starts.
    bool mayStart() const;
    // True once the run's window was asked to close or is gone; the run was then ended.
    bool windowClosing() const;

    // The window a dialog, menu or widget belongs to: the nearest AbstractMainWindow of its
    // parent chain, or null.
    static AbstractMainWindow* windowOf(const QObject* object);
    // Whether any run is on the stack.
    static bool running();
    // Whether runs of the window are on the stack.
    static bool runsOf(const AbstractMainWindow* window);
    // Ends every run of the window, innermost first; false when it had none.
    static bool endRunsOf(const AbstractMainWindow* window);

private:
    void end();

    QPointer<QObject> m_modal;
    QPointer<AbstractMainWindow> m_window;
    bool m_hasWindow;
    bool m_ended = false;
};

// The modal runs of the client, each through a ModalRun.
namespace modal {

// Whether the widget's window is closing or gone, after a run returned: the caller returns
// without touching it.
bool closing(const QWidget* widget);

// QDialog::exec() over the dialog's window; QDialog::Rejected without running when the window is
// closing, and when the window was closed while it ran.
int exec(QDialog& dialog);
// QMenu::exec(at); null when the window is closing or was closed while the menu was open.
QAction* exec(QMenu& menu, const QPoint& at);
// Gives the widget the context menu of its own actions (QWidget::actions(), shown and enabled as
// they stand), as Qt::ActionsContextMenu does, but run by exec(menu, at) above: Qt's own menu
// would run beyond the reach of the window's close. Use it instead of Qt::ActionsContextMenu.
void useActionsContextMenu(QWidget* widget);
// QDrag::exec(); Qt::IgnoreAction when the window is closing or was closed during the drag.
Qt::DropAction exec(QDrag& drag, Qt::DropActions supported, Qt::DropAction defaultAction = Qt::IgnoreAction);

// Tells the user, over the widget's window, that the server did not do what he asked, and why
// when the reason is given (as the box's informative text), in a warning box with one Ok button.
// The text is shown as it stands, so a subject or a name in it is never taken for markup. A
// window whose session ended says nothing: the console has told the user why nothing more is
// done. A request whose verdict is Unknown left without a usable reply and may have been carried
// out: the box does not say that it was not, whatever the window would have said of a refusal.
void refusal(QWidget* parent, const QString& text, const QString& reason = QString(),
    replyverdict::Verdict verdict = replyverdict::Verdict::Refused);

// The static QMessageBox functions, run as above; QMessageBox::NoButton when the window went.
QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The one question a window asks as it closes with unsaved changes: box (its title, text and icon
// set) offers Discard, which closes the window; Save when maySave, which closes it once save()
// tells that everything was stored, so that what the server refused keeps the window open; and
// Cancel when mayStay, which keeps it open with the user's changes (Escape too). The default is
// Save when offered, else Cancel, else Discard. Without mayStay the window closes whatever the
// answer. True when the window may close.
bool askToSaveBeforeClosing(
    QMessageBox& box, bool maySave, bool mayStay, const std::function<bool()>& save = nullptr);

// QInputDialog::getText; *ok is false when the window went.
QString getText(QWidget* parent, const QString& title, const QString& label,
    QLineEdit::EchoMode mode = QLineEdit::Normal, const QString& text = QString(), bool* ok = nullptr);

// QFileDialog::getOpenFileName and getSaveFileName; empty when the window went.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory = QString(),
    const QString& filter = QString());
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory = QString(),
    const QString& filter = QString());

// The question a window asks before it deletes a record: OK and Cancel, Cancel the default, so
// that a key pressed by habit deletes nothing.
struct DeleteQuestion
{
    QString title; // the box's window title
    QString text; // shown as it stands, never taken for markup
    QString detail; // the informative text, usually the record's name: shown as typed
    QIcon windowIcon {}; // none when null
    QMessageBox::Icon icon = QMessageBox::Question;
    int minimumWidth = 0; // the least width the box takes, when above zero
};

// Asks the question over parent's window; true only when the user pressed OK. Cancel, Escape and
// a window that went while the box was open give false.
bool confirmDelete(QWidget* parent, const DeleteQuestion& question);

} // namespace modal
