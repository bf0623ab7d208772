// How wide dialogs open and where windows open, through the real windows and bus: every dialog is
// at least as wide as its title and its contents; a new window opens cascaded from the window
// that opened it, inside the screen, unless a stored place says otherwise. The placement cases
// need a screen larger than the windows and run in their own process on a desktop-sized screen
// (desktop.json).

#include "viewtestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "gui/settings.h"

#include "support/modaldriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace talvessa::test {

namespace {

// The room a window manager needs besides the title: at least the window icon and three frame
// buttons of about 24 pixels each.
constexpr int FrameButtonsAndIcon = 4 * 24;

int boldTitleWidth(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle());
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class WindowLayout : public ConsoleFixture
{
protected:
    WindowLayout()
    {
        // A home folder with a document, and a root message folder.
        m_user = m_server.store().addUser(
            m_user, m_server.store().accountByNameHash(m_user.user_name())->verifier, true);
        m_server.store().addDocument(m_user.user_folder_id(), "Plan", "The plan", "<p>Plan</p>");
        QApplication::setActiveWindow(console());
    }

    template <typename Window> Window* open(int opcode)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        emit console()->deliverRequest(opcode, 1, std::string());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (window && !before.contains(widget)) {
                m_opened << widget;
                return window;
            }
        }
        ADD_FAILURE() << "no window opened for " << opcode;
        return nullptr;
    }

    static void activate(QWidget* window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    }

    ~WindowLayout() override
    {
        for (const QPointer<QWidget>& window : m_opened)
            delete window.data();
    }

    QList<QPointer<QWidget>> m_opened;
};

// The window manager draws the title; a dialog narrower than the title's text and the frame's
// buttons shows it cut ("New M… older").
TEST_F(WindowLayout, DialogsAreAtLeastAsWideAsTheirTitles)
{
    // A long name makes the caption of the console, and so the title of its logoff question, long.
    qelt::data::User longName;
    longName.set_user_first_name("Maximilian");
    longName.set_user_middle_name("Alexander");
    longName.set_user_last_name("Featherstonehaugh-Worthington");
    longName.mutable_user_security_descriptor()->set_active(1);
    m_server.addUser("max", "Pass#123", longName);
    ASSERT_TRUE(logOn(QStringLiteral("max"), QStringLiteral("Pass#123")));

    auto* messages = open<MessageBrowserView>(-29);
    ASSERT_NE(messages, nullptr);
    activate(messages);
    auto* folders = messages->findChild<MessageBrowserSidePaneTreeWidget*>();
    folders->setCurrentItem(folders->getRootItem());
    const QRect root = folders->visualItemRect(folders->getRootItem());
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, Qt::NoModifier, root.center());

    const struct
    {
        const char* name;
        std::function<void()> open;
        QString title;
    } cases[] = {
        {"input dialog",
            [&] { messages->findChild<QAction*>(QStringLiteral("NewMessageFolder"))->trigger(); },
            QStringLiteral("New Message Folder")},
        {"dialog of the client", [&] { console()->networkSettings(); }, QStringLiteral("Network Settings")},
        {"message box", [&] { console()->logOff(); },
            QStringLiteral("Console [Maximilian Alexander Featherstonehaugh-Worthington @ 127.0.0.1]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int titleWidth = 0;
        ModalDriver driver;
        driver.next()
            .run([&](QWidget* dialog) {
                width = dialog->width();
                titleWidth = boldTitleWidth(dialog);
            })
            .reject();
        c.open();
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.titles(), QStringList {c.title});
        EXPECT_GE(width, titleWidth + FrameButtonsAndIcon);
    }
}

// A dialog that sets a minimum width smaller than its contents still opens wide enough for them:
// the About box's heading is one line that must not be cut.
TEST_F(WindowLayout, DialogsAreAtLeastAsWideAsTheirContents)
{
    int headingShown = 0;
    int headingNeeds = 0;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) {
            const QLabel* heading = dialog->findChild<QLabel*>();
            ASSERT_NE(heading, nullptr);
            headingShown = heading->width();
            headingNeeds = heading->sizeHint().width();
        })
        .reject();
    action("AboutQELT")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"About Talvessa..."});
    EXPECT_GE(headingShown, headingNeeds);
}

class WindowPlacement : public WindowLayout
{
protected:
    void SetUp() override
    {
        // Windows are at least 800 x 600: only a larger screen leaves room to cascade them.
        ASSERT_GE(availableArea().width(), 1200) << "run with the desktop screen (desktop.json)";
        ASSERT_TRUE(logOn());
        console()->show();
        activate(console());
    }

    static void expectInside(const QWidget* window)
    {
        EXPECT_TRUE(availableArea().contains(window->frameGeometry()))
            << window->frameGeometry().x() << ',' << window->frameGeometry().y() << ' '
            << window->frameGeometry().width() << 'x' << window->frameGeometry().height();
    }
};

TEST_F(WindowPlacement, ANewWindowOpensCascadedFromTheWindowThatOpenedIt)
{
    auto* browser = open<DocumentBrowserView>(-26);
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->pos(), console()->pos());
    EXPECT_GT(browser->pos().x(), console()->pos().x());
    EXPECT_GT(browser->pos().y(), console()->pos().y());
    expectInside(console());
    expectInside(browser);

    // Opened while the browser is active, the next window cascades from the browser.
    activate(browser);
    auto* messages = open<MessageBrowserView>(-29);
    ASSERT_NE(messages, nullptr);
    EXPECT_GT(messages->pos().x(), browser->pos().x());
    EXPECT_GT(messages->pos().y(), browser->pos().y());
    expectInside(messages);

    // A window opened again from the console does not land on the browser it opened first.
    activate(console());
    auto* second = open<DocumentBrowserView>(-26);
    ASSERT_NE(second, nullptr);
    for (const QWidget* other :
        {static_cast<QWidget*>(console()), static_cast<QWidget*>(browser), static_cast<QWidget*>(messages)})
        EXPECT_NE(second->pos(), other->pos());
    expectInside(second);
}

TEST_F(WindowPlacement, AStoredPlaceWinsUnlessAnotherWindowStandsThere)
{
    const QSize area = availableArea().size();
    const QString group
        = QStringLiteral("DocumentBrowserView/geometry/%1x%2/").arg(area.width()).arg(area.height());
    Settings().setValue(group + QStringLiteral("pos"), QPoint(300, 200));
    Settings().setValue(group + QStringLiteral("size"), QSize(820, 610));

    auto* browser = open<DocumentBrowserView>(-26);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->pos(), QPoint(300, 200));
    EXPECT_EQ(browser->size(), QSize(820, 610));

    auto* second = open<DocumentBrowserView>(-26);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->pos(), QPoint(300, 200));
    EXPECT_EQ(second->size(), QSize(820, 610));
    expectInside(second);
}

} // namespace

} // namespace talvessa::test
