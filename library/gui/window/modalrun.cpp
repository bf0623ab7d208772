#include "modalrun.h"

#include "abstractmainwindow.h"

#include "gui/utils.h"
#include "network/exchangeflight.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QShortcutEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Keeps every deferred deletion that falls due while it lives and asks for them again when it
// goes, so that they happen once control is back in the event loop below every run.
class DeferredDeletionHold : public QObject
{
public:
    DeferredDeletionHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeferredDeletionHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject>& object : m_held)
            if (object)
                object->deleteLater();
    }
    DeferredDeletionHold(const DeferredDeletionHold&) = delete;
    DeferredDeletionHold& operator=(const DeferredDeletionHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        m_held.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> m_held;
};

// Presses the dialog's button whose mnemonic the user typed at once, as a click does, rather than
// with the toolkit's animated press, which holds the answer back a tenth of a second: Alt and the
// letter on any button, and the letter alone in a message box. Ambiguous mnemonics are left to
// the toolkit, which moves the focus between their buttons.
class MnemonicPress : public QObject
{
public:
    explicit MnemonicPress(QDialog& dialog)
        : m_box(qobject_cast<QMessageBox*>(&dialog))
    {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            button->installEventFilter(this);
        if (m_box)
            m_box->installEventFilter(this);
    }
    MnemonicPress(const MnemonicPress&) = delete;
    MnemonicPress& operator=(const MnemonicPress&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous() || !pressable(button))
                return false;
            press(button);
            return true;
        }
        if (event->type() == QEvent::KeyPress && watched == m_box) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
                return false;
            for (QAbstractButton* button : m_box->buttons()) {
                const QKeySequence shortcut = button->shortcut();
                if (!shortcut.isEmpty() && shortcut[0].key() == key->key() && pressable(button)) {
                    press(button);
                    return true;
                }
            }
        }
        return false;
    }

private:
    static bool pressable(const QAbstractButton* button)
    {
        return button->isEnabled() && button->isVisible();
    }
    static void press(QAbstractButton* button)
    {
        if (button->focusPolicy() != Qt::NoFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    }

    QMessageBox* m_box;
};

// The runs on the stack, outermost first, and the hold that lives as long as any of them.
struct Runs
{
    std::vector<ModalRun*> stack;
    std::unique_ptr<DeferredDeletionHold> hold;
};

Runs& runs()
{
    static Runs instance;
    return instance;
}

// Whether the run only tells the user something: a box with one OK button, or none (the box adds
// it). Nothing he says in it is an answer that a close could drop.
bool onlyTells(const QObject* modal)
{
    const auto* box = qobject_cast<const QMessageBox*>(modal);
    if (!box)
        return false;
    const QList<QAbstractButton*> buttons = box->buttons();
    return buttons.isEmpty()
        || (buttons.size() == 1 && box->buttonRole(buttons.first()) == QMessageBox::AcceptRole);
}

} // namespace

ModalRun::ModalRun(QObject* modal, AbstractMainWindow* window)
    : m_modal(modal)
    , m_window(window ? window : windowOf(modal))
    , m_hasWindow(!m_window.isNull())
{
    if (!mayStart())
        return;
    Runs& all = runs();
    if (all.stack.empty() && QCoreApplication::instance())
        all.hold = std::make_unique<DeferredDeletionHold>();
    all.stack.push_back(this);
}

ModalRun::~ModalRun()
{
    Runs& all = runs();
    const auto self = std::find(all.stack.begin(), all.stack.end(), this);
    if (self == all.stack.end())
        return;
    all.stack.erase(self);
    if (all.stack.empty())
        all.hold.reset();
    if (!m_window)
        return;
    const bool windowHasMore = std::any_of(all.stack.begin(), all.stack.end(),
        [this](const ModalRun* run) { return run->m_window == m_window; });
    if (!windowHasMore)
        m_window->runsEnded();
}

bool ModalRun::mayStart() const
{
    // A window whose close waits for its own requests tells what they get, and asks nothing more:
    // the close would drop the answer to a question, wizard or menu opened meanwhile.
    return !windowClosing() && (!m_window || !m_window->isClosing() || onlyTells(m_modal));
}

bool ModalRun::windowClosing() const
{
    // A close that waits for the window's requests lets the answers be told; one that ended the
    // window's runs ends those that come after it.
    return m_hasWindow && (!m_window || m_window->closeEndsDialogs());
}

AbstractMainWindow* ModalRun::windowOf(const QObject* object)
{
    for (const QObject* link = object; link; link = link->parent()) {
        if (auto* window = qobject_cast<AbstractMainWindow*>(const_cast<QObject*>(link)))
            return window;
    }
    return nullptr;
}

bool ModalRun::running()
{
    return !runs().stack.empty();
}

bool ModalRun::runsOf(const AbstractMainWindow* window)
{
    const std::vector<ModalRun*>& stack = runs().stack;
    return std::any_of(
        stack.begin(), stack.end(), [window](const ModalRun* run) { return run->m_window == window; });
}

bool ModalRun::endRunsOf(const AbstractMainWindow* window)
{
    // A copy: ending a run lets its loop go, but nothing returns before this does.
    const std::vector<ModalRun*> stack = runs().stack;
    bool any = false;
    for (auto run = stack.rbegin(); run != stack.rend(); ++run) {
        if ((*run)->m_window == window) {
            (*run)->end();
            any = true;
        }
    }
    return any;
}

void ModalRun::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (auto* dialog = qobject_cast<QDialog*>(m_modal))
        dialog->done(QDialog::Rejected);
    else if (auto* menu = qobject_cast<QMenu*>(m_modal))
        menu->close();
    else if (qobject_cast<QDrag*>(m_modal))
        QDrag::cancel();
}

namespace modal {

namespace {

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    exec(box);
    if (closing(parent))
        return QMessageBox::NoButton;
    return box.standardButton(box.clickedButton());
}

QString fileName(QFileDialog& dialog)
{
    if (exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

bool closing(const QWidget* widget)
{
    if (!widget)
        return false;
    const AbstractMainWindow* window = ModalRun::windowOf(widget);
    return window && window->isClosing();
}

int exec(QDialog& dialog)
{
    const ModalRun run(&dialog);
    if (!run.mayStart())
        return QDialog::Rejected;
    // What the dialog sends is answered while it runs, also when it was opened by a continuation.
    const ExchangeFlight::ModalLoopScope ownActions;
    const MnemonicPress mnemonics(dialog);
    const int result = dialog.exec();
    return run.windowClosing() ? int(QDialog::Rejected) : result;
}

QAction* exec(QMenu& menu, const QPoint& at)
{
    const ModalRun run(&menu);
    if (!run.mayStart())
        return nullptr;
    const ExchangeFlight::ModalLoopScope ownActions;
    QAction* chosen = menu.exec(at);
    return run.windowClosing() ? nullptr : chosen;
}

void useActionsContextMenu(QWidget* widget)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget](const QPoint& at) {
        const QList<QAction*> actions = widget->actions();
        if (actions.isEmpty())
            return;
        QMenu menu(widget);
        menu.addActions(actions);
        // A scroll area tells the point on its viewport.
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        exec(menu, (area ? area->viewport() : widget)->mapToGlobal(at));
    });
}

Qt::DropAction exec(QDrag& drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    const ModalRun run(&drag);
    if (!run.mayStart())
        return Qt::IgnoreAction;
    const ExchangeFlight::ModalLoopScope ownActions;
    const Qt::DropAction done = drag.exec(supported, defaultAction);
    return run.windowClosing() ? Qt::IgnoreAction : done;
}

void refusal(QWidget* parent, const QString& text, const QString& reason, replyverdict::Verdict verdict)
{
    if (const AbstractMainWindow* owner = ModalRun::windowOf(parent); owner && owner->sessionEnded())
        return;
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        replyverdict::toldAs(verdict, text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (!reason.isEmpty())
        box.setInformativeText(utils::AsTypedText(reason));
    exec(box);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

bool askToSaveBeforeClosing(QMessageBox& box, bool maySave, bool mayStay, const std::function<bool()>& save)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Discard;
    if (maySave)
        buttons |= QMessageBox::Save;
    if (mayStay)
        buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons);
    box.setDefaultButton(maySave ? QMessageBox::Save : mayStay ? QMessageBox::Cancel : QMessageBox::Discard);
    switch (exec(box)) {
    case QMessageBox::Save:
        return (save && save()) || !mayStay;
    case QMessageBox::Discard:
        return true;
    default:
        return !mayStay;
    }
}

QString getText(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode mode,
    const QString& text, bool* ok)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(mode);
    dialog.setTextValue(text);
    const bool accepted = exec(dialog) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QString getOpenFileName(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return fileName(dialog);
}

QString getSaveFileName(
    QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return fileName(dialog);
}

bool confirmDelete(QWidget* parent, const DeleteQuestion& question)
{
    QMessageBox box(
        question.icon, question.title, question.text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    if (!question.windowIcon.isNull())
        box.setWindowIcon(question.windowIcon);
    if (question.minimumWidth > 0)
        box.setMinimumWidth(question.minimumWidth);
    box.setInformativeText(utils::AsTypedText(question.detail));
    box.setDefaultButton(QMessageBox::Cancel);
    return exec(box) == QMessageBox::Ok;
}

} // namespace modal
