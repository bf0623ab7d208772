// The README's walk from the logon to a sent message by the keyboard alone: every step is a real
// key event sent where the focus is (Alt and a menu's or a control's mnemonic, the letters of a
// menu, Tab, Space, Enter and the text typed), against the loopback server; nothing is clicked and
// no slot is called. Only the window manager's part is played: a window that opens is made the
// active one, as a desktop does.

#include "scenariofixture.h"

#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/editor/abstracttexteditor.h"
#include "network/networksettings.h"

#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include <QApplication>
#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace talvessa::test {

namespace {

// The window a key goes to, as the window system sends it: the open menu, else the modal dialog,
// else the active window; the window hands it to its focus.
QWindow* keyTarget()
{
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    return window ? window->windowHandle() : nullptr;
}

::testing::AssertionResult press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* target = keyTarget();
    if (!target)
        return ::testing::AssertionFailure()
            << "no window is active for " << QKeySequence(key | modifiers).toString().toStdString();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    waitForPostedEvents();
    return ::testing::AssertionSuccess();
}

// Alt and the letter: a menu of the menu bar, or the control whose mnemonic it is.
::testing::AssertionResult alt(char letter)
{
    return press(Qt::Key_A + (letter - 'a'), Qt::AltModifier);
}

// Alt and the letter of a button: the button is pressed for a moment, then clicked; true once the
// click is done.
::testing::AssertionResult altClick(char letter)
{
    QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                        : QApplication::activeWindow();
    if (!window)
        return ::testing::AssertionFailure() << "no window is active for '" << letter << "'";
    const ::testing::AssertionResult pressed = alt(letter);
    if (!pressed)
        return pressed;
    const QPointer<QWidget> guard(window);
    const bool clicked = waitUntil([&] {
        if (!guard)
            return true;
        for (const QAbstractButton* button : guard->findChildren<QAbstractButton*>()) {
            if (button->isDown())
                return false;
        }
        return true;
    });
    return clicked ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the button of '" << letter << "' stays down";
}

// The letters of an item in the menu that is open.
::testing::AssertionResult inMenu(char letter)
{
    if (!qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        return ::testing::AssertionFailure() << "no menu is open for '" << letter << "'";
    return press(Qt::Key_A + (letter - 'a'));
}

// Types the text, a key per character (the texts of the walk are ASCII).
void type(const QString& text)
{
    for (const char character : text.toLatin1()) {
        QWindow* target = keyTarget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, character);
    }
    waitForPostedEvents();
}

// Selects what the focused line holds and types over it.
void typeOver(const QString& text)
{
    EXPECT_TRUE(press(Qt::Key_A, Qt::ControlModifier));
    type(text);
}

// Presses Tab until the focus is on a widget the predicate takes; false when twenty presses did
// not get there.
bool tabTo(const std::function<bool(const QWidget*)>& reached)
{
    for (int presses = 0; presses < 20; ++presses) {
        if (QApplication::focusWidget() && reached(QApplication::focusWidget()))
            return true;
        if (!press(Qt::Key_Tab))
            return false;
    }
    return false;
}

// The window made active, as a window manager makes a dialog that opens, or the window under a
// dialog that closed.
void activeAgain(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
}

class KeyboardWalk : public ScenarioFixture
{
protected:
    // The walk starts logged off, at the console the program opened.
    void SetUp() override { }

    // The window of the class that opened, made active as a window manager does.
    template <typename Window> Window* opened(const QList<Window*>& before)
    {
        Window* window = nullptr;
        waitUntil([&] {
            for (Window* candidate : windows<Window>()) {
                if (!before.contains(candidate))
                    window = candidate;
            }
            return window != nullptr;
        });
        if (window)
            activeAgain(window);
        return window;
    }
};

TEST_F(KeyboardWalk, FromTheLogonToASentMessageByKeysAlone)
{
    const QString host = QString::fromLatin1(TestServer::host());
    activate(console());
    ASSERT_TRUE(QTest::qWaitForWindowActive(console(), 5000));
    ModalDriver driver(10000);

    // Edit > Network settings...: the server's name and port, each reached by its label's letter.
    driver.next().run(
        [&](QWidget* dialog) {
            activeAgain(dialog);
            EXPECT_TRUE(alt('n'));
            typeOver(host);
            EXPECT_TRUE(alt('s'));
            typeOver(QString::number(m_server.port()));
            EXPECT_TRUE(press(Qt::Key_Return));
        },
        QStringLiteral("type the server and its port"));
    ASSERT_TRUE(alt('e'));
    ASSERT_TRUE(inMenu('n'));
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(NetworkSettings().getServerName(), host);
    activeAgain(console());

    // File > Log on...: the user's name and password.
    driver.next().run(
        [&](QWidget* dialog) {
            activeAgain(dialog);
            EXPECT_TRUE(alt('u'));
            typeOver(QString::fromLatin1(UserName));
            EXPECT_TRUE(alt('e'));
            typeOver(QString::fromLatin1(Password));
            EXPECT_TRUE(press(Qt::Key_Return));
        },
        QStringLiteral("type the name and the password"));
    ASSERT_TRUE(alt('f'));
    ASSERT_TRUE(inMenu('o'));
    ASSERT_TRUE(driver.verify());
    ASSERT_TRUE(waitUntil([&] { return loggedOn(); }));
    activeAgain(console());

    // File > New > Message Browser..., and Enter on Messages lists them.
    const QList<MessageBrowserView*> browsersBefore = windows<MessageBrowserView>();
    ASSERT_TRUE(alt('f'));
    ASSERT_TRUE(inMenu('n'));
    ASSERT_TRUE(inMenu('m'));
    MessageBrowserView* browser = opened(browsersBefore);
    ASSERT_TRUE(browser);
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    ASSERT_EQ(QApplication::focusWidget(), folders);
    ASSERT_TRUE(press(Qt::Key_Home));
    ASSERT_TRUE(press(Qt::Key_Return));
    ASSERT_TRUE(waitUntil([&] { return folders->getSelectedTreeWidgetItem() == folders->getRootItem(); }));
    // The messages and folders come from the event loop; New Message is offered once they are in.
    ASSERT_TRUE(settle());

    // File > New > Message...: its subject, and Enter.
    const QList<MessageEditorView*> editorsBefore = windows<MessageEditorView>();
    driver.next().run(
        [&](QWidget* dialog) {
            activeAgain(dialog);
            type(QStringLiteral("Roadmap review"));
            EXPECT_TRUE(press(Qt::Key_Return));
        },
        QStringLiteral("type the subject"));
    ASSERT_TRUE(alt('f'));
    ASSERT_TRUE(inMenu('n'));
    ASSERT_TRUE(inMenu('m'));
    ASSERT_TRUE(driver.verify());
    MessageEditorView* editor = opened(editorsBefore);
    ASSERT_TRUE(editor);

    // To...: Home Groups, the group Everyone included, the other user added, and Enter.
    driver.next().run(
        [&](QWidget* picker) {
            activeAgain(picker);
            auto* groups = picker->findChild<QListWidget*>(QStringLiteral("groupsListWidget"));
            auto* unselected = picker->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
            auto* selected = picker->findChild<QListWidget*>(QStringLiteral("selectedUsersListWidget"));
            ASSERT_TRUE(groups && unselected && selected);
            EXPECT_TRUE(altClick('h'));
            ASSERT_TRUE(waitUntil([&] { return groups->count() == 1; }));
            ASSERT_TRUE(tabTo([&](const QWidget* focus) { return focus == groups; }));
            EXPECT_TRUE(press(Qt::Key_Space));
            EXPECT_TRUE(altClick('i'));
            ASSERT_TRUE(waitUntil([&] { return unselected->count() == 1; }));
            EXPECT_TRUE(alt('u'));
            EXPECT_EQ(QApplication::focusWidget(), unselected);
            EXPECT_TRUE(press(Qt::Key_Space));
            EXPECT_TRUE(altClick('a'));
            ASSERT_TRUE(waitUntil([&] { return selected->count() == 1; }));
            EXPECT_TRUE(press(Qt::Key_Return));
        },
        QStringLiteral("pick the other user by the keys"));
    ASSERT_TRUE(altClick('t'));
    ASSERT_TRUE(driver.waitForAnswers());
    ASSERT_TRUE(driver.verify());
    activeAgain(editor);
    ASSERT_TRUE(waitUntil([&] { return store().messages().size() == 1u; }));
    const int messageId = store().messages()[0].message_id();
    ASSERT_TRUE(waitUntil([&] { return store().recipients(messageId).size() == 1u; }));

    // The body, reached by Tab, typed; Send.
    ASSERT_TRUE(tabTo([&](const QWidget* focus) { return focus == editor->getEditor(); }));
    type(QStringLiteral("The roadmap is attached."));
    const QPointer<MessageEditorView> sending(editor);
    ASSERT_TRUE(altClick('s'));
    ASSERT_TRUE(waitUntil([&] { return sending.isNull(); })) << "the editor did not close after Send";

    const std::optional<qelt::data::Message> sent = store().message(messageId);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->message_subject(), "Roadmap review");
    EXPECT_NE(sent->message_body().find("The roadmap is attached."), std::string::npos);
    const std::vector<Store::Recipient> recipients = store().recipients(messageId);
    ASSERT_EQ(recipients.size(), 1u);
    EXPECT_EQ(recipients[0].userId, m_other.user_id());
    EXPECT_TRUE(driver.verify());
}

} // namespace

} // namespace talvessa::test
