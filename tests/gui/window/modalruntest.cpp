// A window closed while its own dialogs, message boxes and menus run: the runs end first (nothing
// the user did not confirm is done), the calls that opened them return to a window that still
// stands, the close is carried out after them, and no window is deleted while any run lasts.

#include "gui/window/modalrun.h"

#include "gui/window/abstractmainwindow.h"

#include "support/modaldriver.h"
#include "support/waituntil.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using talvessa::test::ModalDriver;

// A window that deletes itself on close and notes each close it handled.
class Window : public AbstractMainWindow
{
public:
    Window()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        show();
    }

    std::function<void(QCloseEvent*)> onClose;
    int closesHandled = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closesHandled;
        if (onClose)
            onClose(event);
    }
};

// Runs the event loop, deleting what was deleted later, until the window has gone; true when it
// went in time.
bool gone(const QPointer<Window>& window)
{
    return talvessa::test::waitUntil([&window] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    });
}

// Every shape of run: what the caller is given back when its window was closed inside the run,
// and that the window stood until the caller had returned.
TEST(ModalRun, AWindowClosedInsideItsRunEndsTheRunAndIsDeletedOnlyAfterTheCallerReturned)
{
    struct Case
    {
        const char* name;
        // Runs the dialog or menu over the window; true when the caller was told "nothing".
        std::function<bool(Window*)> run;
        bool menu;
    };
    const Case cases[] = {
        {"dialog",
            [](Window* window) {
                QDialog dialog(window);
                return modal::exec(dialog) == QDialog::Rejected;
            },
            false},
        {"question",
            [](Window* window) {
                return modal::question(window, QStringLiteral("Title"), QStringLiteral("Sure?"))
                    == QMessageBox::NoButton;
            },
            false},
        {"text input",
            [](Window* window) {
                bool ok = true;
                const QString text = modal::getText(window, QStringLiteral("Name"), QStringLiteral("Name:"),
                    QLineEdit::Normal, QStringLiteral("typed"), &ok);
                return !ok && text.isEmpty();
            },
            false},
        {"delete question",
            [](Window* window) {
                return !modal::confirmDelete(
                    window, {QStringLiteral("Delete"), QStringLiteral("Sure?"), QStringLiteral("Report")});
            },
            false},
        {"menu",
            [](Window* window) {
                QMenu menu(window);
                menu.addAction(QStringLiteral("Delete"));
                return modal::exec(menu, QPoint(10, 10)) == nullptr;
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new Window;
        QPointer<Window> guard(window);
        ModalDriver driver;
        QTimer popupWatch;
        const auto closeInside = [&] { window->close(); };
        if (c.menu) {
            QObject::connect(&popupWatch, &QTimer::timeout, [&] {
                if (QApplication::activePopupWidget()) {
                    popupWatch.stop();
                    closeInside();
                }
            });
            popupWatch.start(5);
        } else {
            driver.next().run([&](QWidget*) { closeInside(); }, QStringLiteral("close the window"));
        }
        bool toldNothing = false;
        bool stoodAfterTheRun = false;
        bool closingAfterTheRun = false;
        toldNothing = c.run(window);
        stoodAfterTheRun = !guard.isNull();
        closingAfterTheRun = guard && guard->isClosing();
        // The close has not been handled yet: it waits for the event loop.
        EXPECT_EQ(window->closesHandled, 0);
        EXPECT_TRUE(gone(guard));

        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(toldNothing);
        EXPECT_TRUE(stoodAfterTheRun);
        EXPECT_TRUE(closingAfterTheRun);
        EXPECT_TRUE(guard.isNull());
    }
}

// The question before every delete: OK alone deletes. Cancel is the default, so that Enter
// deletes nothing, and Escape does not delete either; the text is shown as it stands and the
// detail as typed, markup and all.
TEST(ModalRun, ADeleteIsDoneOnlyWhenOkIsPressed)
{
    struct Case
    {
        const char* name;
        std::function<void(talvessa::test::ModalAnswer&)> answer;
        bool confirmed;
    };
    const Case cases[] = {
        {"Ok", [](talvessa::test::ModalAnswer& a) { a.press(QDialogButtonBox::Ok); }, true},
        {"Cancel", [](talvessa::test::ModalAnswer& a) { a.press(QDialogButtonBox::Cancel); }, false},
        {"Escape", [](talvessa::test::ModalAnswer& a) { a.reject(); }, false},
        {"Enter",
            [](talvessa::test::ModalAnswer& a) {
                a.run([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
                    QStringLiteral("Enter"));
            },
            false},
    };
    const QString text = QStringLiteral("Delete <b>this</b> folder?");
    const QString name = QStringLiteral("<i>Reports</i> & co");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        ModalDriver driver;
        bool iconSet = false;
        talvessa::test::ModalAnswer& answer
            = driver.next().run([&](QWidget* dialog) { iconSet = !dialog->windowIcon().isNull(); });
        c.answer(answer);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        const bool confirmed = modal::confirmDelete(&window,
            {QStringLiteral("Delete Folder"), text, name, QIcon(pixmap), QMessageBox::Question, 400});
        EXPECT_EQ(confirmed, c.confirmed);
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        const talvessa::test::SeenDialog& seen = driver.seen().front();
        EXPECT_EQ(seen.title, QStringLiteral("Delete Folder"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_TRUE(seen.shownTexts.contains(text)) << seen.shownTexts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(seen.shownTexts.contains(name)) << seen.shownTexts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(iconSet);
    }
}

// The close handler asks its question once the run it came in has ended, and only then; a
// second close while it asks is the first one's.
TEST(ModalRun, TheCloseHandlerRunsAfterTheDialogAndARepeatedCloseWaitsForItsAnswer)
{
    auto* window = new Window;
    QPointer<Window> guard(window);
    QStringList order;
    window->onClose = [&](QCloseEvent* event) {
        order << QStringLiteral("close handler");
        QDialog question(window);
        order << (modal::exec(question) == QDialog::Accepted ? QStringLiteral("answered")
                                                             : QStringLiteral("ended"));
        event->accept();
    };
    ModalDriver driver;
    driver.next().run([&](QWidget*) { window->close(); }, QStringLiteral("close the window"));
    driver.next()
        .run(
            [&](QWidget*) {
                order << QStringLiteral("question shown");
                window->close();
            },
            QStringLiteral("close again"))
        .accept();
    {
        QDialog find(window);
        order << (modal::exec(find) == QDialog::Rejected ? QStringLiteral("find ended")
                                                         : QStringLiteral("find"));
    }
    EXPECT_TRUE(gone(guard));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(order, (QStringList {"find ended", "close handler", "question shown", "answered"}));
    EXPECT_TRUE(guard.isNull());
}

// A window that is closing opens nothing more, and the runs of other windows go on.
TEST(ModalRun, AClosingWindowStartsNoRunAndOtherWindowsKeepTheirs)
{
    auto* closing = new Window;
    QPointer<Window> closingGuard(closing);
    Window other;
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    int innerResult = -1;
    int lateResult = -1;
    ModalDriver driver;
    // The other window's dialog, and inside it a dialog of the window that closes.
    driver.next()
        .run(
            [&](QWidget*) {
                QDialog inner(closing);
                innerResult = modal::exec(inner);
            },
            QStringLiteral("open a dialog of the other window"))
        .accept();
    driver.next().run(
        [&](QWidget*) {
            closing->close();
            QDialog late(closing);
            lateResult = modal::exec(late);
        },
        QStringLiteral("close its window, then open another dialog over it"));
    QDialog outer(&other);
    const int outerResult = modal::exec(outer);
    EXPECT_TRUE(gone(closingGuard));

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(lateResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Accepted);
    EXPECT_TRUE(closingGuard.isNull());
    EXPECT_FALSE(other.isClosing());
}

// A dialog with no window of the client (the waiting exchange's) holds deletions all the same.
TEST(ModalRun, NoDeletionHappensWhileAnyRunLasts)
{
    auto* window = new Window;
    QPointer<Window> guard(window);
    bool stoodInside = false;
    ModalDriver driver;
    driver.next()
        .run(
            [&](QWidget*) {
                window->deleteLater();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                stoodInside = !guard.isNull();
            },
            QStringLiteral("delete the window later"))
        .reject();
    QDialog unowned;
    EXPECT_EQ(modal::exec(unowned), QDialog::Rejected);
    EXPECT_TRUE(stoodInside);
    EXPECT_TRUE(gone(guard));
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(guard.isNull());
}

} // namespace

// A question answered by its key is answered by the key event itself, as a click is: the toolkit's
// animated press would leave the box up until a timer fired a tenth of a second later. Each key
// the user may type: Alt and the mnemonic, the letter alone in a message box, for each button;
// an Alt with a letter no button has answers nothing.
TEST(ModalRun, AMnemonicAnswersTheQuestionWithinItsKeyEvent)
{
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The button it answers; NoButton when it answers none (the box is then escaped).
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"Alt+Y", Qt::Key_Y, Qt::AltModifier, QMessageBox::Yes},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, QMessageBox::No},
        {"Y alone", Qt::Key_Y, Qt::NoModifier, QMessageBox::Yes},
        {"N alone", Qt::Key_N, Qt::NoModifier, QMessageBox::No},
        {"Alt+Q", Qt::Key_Q, Qt::AltModifier, QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<Window> window = new Window;
        ModalDriver driver;
        bool answeredInTheEvent = false;
        driver.next().run(
            [&](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                QTest::keyClick(box, c.key, c.modifiers);
                // Nothing of the event loop ran since the key: a press held back for a timer
                // has not clicked yet.
                answeredInTheEvent = box->clickedButton() != nullptr;
                if (!answeredInTheEvent)
                    box->reject();
            },
            QStringLiteral("the key typed"));
        int result = QMessageBox::NoButton;
        {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Log off"), QStringLiteral("Leave?"),
                QMessageBox::Yes | QMessageBox::No, window);
            box.setDefaultButton(QMessageBox::No);
            result = modal::exec(box);
        }
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(answeredInTheEvent, c.answer != QMessageBox::NoButton);
        if (c.answer != QMessageBox::NoButton) {
            EXPECT_EQ(result, c.answer);
        }
        window->close();
        EXPECT_TRUE(gone(window));
    }
}
