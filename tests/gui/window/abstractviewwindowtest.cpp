// The window bases: a window on the executive bus, its reply sorting, the shared menus, tool bar,
// caption, actions, mode forwarding, minimum size and deletion on close.

#include "gui/window/abstractviewwindow.h"

#include "client/component/clientidentity.h"
#include "client/component/executiveconnector.h"

#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Exercises the view window base through a subclass that writes each reply, event, request and
// mode change it is handed into a string list, which the tests compare whole, so order and surplus
// calls count as well. Some tests hang such windows below a real executive bus; others build one
// window and look at its menus, tool bar, caption, actions, modes or about box. Expected labels
// are looked up by the same translation keys, so most checks hold in whatever language is loaded.
// Windows on the stack have deletion on close switched off; those on the heap keep it.
QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// A window that writes down everything the bases hand to it.
class RecordingWindow : public AbstractViewWindow
{
public:
    // The trace is borrowed, not owned, so it must outlive the window; the tests declare it first
    // for that reason.
    RecordingWindow(const QString& name, QStringList* trace)
        : m_name(name)
        , m_trace(trace)
    { }

    // Writes all six arguments in one line, so a swapped or dropped one shows: 36, -35, "ask", -1,
    // 1, "answer" becomes "w reply 36,-35 [ask] -1,1 [answer]".
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override
    {
        *m_trace << QStringLiteral("%1 reply %2,%3 [%4] %5,%6 [%7]")
                        .arg(m_name)
                        .arg(majorOpcode)
                        .arg(minorOpcode)
                        .arg(text(request))
                        .arg(majorErcode)
                        .arg(minorErcode)
                        .arg(text(reply));
    }
    void receiveEvent(
        common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event) override
    {
        *m_trace << QStringLiteral("%1 event %2,%3 [%4]")
                        .arg(m_name)
                        .arg(majorEvcode)
                        .arg(minorEvcode)
                        .arg(text(event));
    }
    void receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&) override
    {
        *m_trace << QStringLiteral("%1 request %2").arg(m_name).arg(majorOpcode);
    }
    void enterMode(int mode) override { *m_trace << QStringLiteral("%1 enter %2").arg(m_name).arg(mode); }
    void leaveMode(int mode) override { *m_trace << QStringLiteral("%1 leave %2").arg(m_name).arg(mode); }

    // The index runs from 0 to 4 in the order File, Edit, View, Tools, Help. menuAction() uses the
    // same order, and the menu test relies on both matching its list of titles.
    QMenu* menu(int index) const
    {
        const QMenu* menus[] = {m_fileMenu, m_editMenu, m_viewMenu, m_toolsMenu, m_helpMenu};
        return const_cast<QMenu*>(menus[index]);
    }
    QAction* menuAction(int index) const
    {
        QAction* actions[]
            = {m_fileMenuAction, m_editMenuAction, m_viewMenuAction, m_toolsMenuAction, m_helpMenuAction};
        return actions[index];
    }
    QToolBar* standardToolBar() const { return m_standardToolBar; }
    QStatusBar* statusBarMember() const { return m_statusBar; }

private:
    QString m_name;
    QStringList* m_trace;
};

// Attaches a window below the executive bus the way the application component does.
void attach(ExecutiveConnector& bus, AbstractMainWindow* window)
{
    // Events and replies go from the bus to the window, requests from the window to the bus. Qt
    // drops these connections when either end is destroyed, so nothing has to be detached by hand.
    QObject::connect(&bus, &ExecutiveConnector::deliverEvent, window, &AbstractMainWindow::receiveEvent);
    QObject::connect(&bus, &ExecutiveConnector::deliverReply, window, &AbstractMainWindow::receiveReply);
    QObject::connect(window, &AbstractMainWindow::deliverRequest, &bus, &ExecutiveConnector::receiveRequest);
}

// Each test gets a fresh bus and an empty trace. Windows made as locals in a test body are gone
// before these members are destroyed.
class WindowOnBus : public ::testing::Test
{
protected:
    QStringList trace;
    ExecutiveConnector bus {nullptr};
};

// Every reply of the bus reaches the window once, with its error pair as it came.
TEST_F(WindowOnBus, RepliesAreHeardWithTheirErrorPair)
{
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    attach(bus, &window);

    // Covers both codes zero, both set, and each one set alone, so a window that judged by just
    // one half of the pair, or changed it, would be caught.
    struct Case
    {
        int majorErcode;
        int minorErcode;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "w reply 36,-35 [ask] 0,0 [answer]"},
        {-1, 1, "w reply 36,-35 [ask] -1,1 [answer]"},
        {0, 5, "w reply 36,-35 [ask] 0,5 [answer]"},
        {3, 0, "w reply 36,-35 [ask] 3,0 [answer]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        trace.clear();
        bus.receiveReply(36, -35, "ask", c.majorErcode, c.minorErcode, "answer");
        EXPECT_EQ(trace, QStringList {c.expected});
    }
}

TEST_F(WindowOnBus, HearsEventsSendsRequestsAndNeverHearsThem)
{
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    attach(bus, &window);
    // Listens where the bus passes requests on, and writes to the same trace as the window, so one
    // list shows both what went up and what came down.
    QObject::connect(&bus, &ExecutiveConnector::deliverRequest, &bus,
        [this](int major, int minor, const std::string& request) {
            trace << QStringLiteral("bus request %1,%2 [%3]").arg(major).arg(minor).arg(text(request));
        });

    bus.receiveEvent(-3);
    emit window.deliverRequest(39, -6, "payload");
    // Left out arguments take their defaults: the minor code arrives as 1 and the payload empty,
    // as with the event -3 above.
    emit window.deliverRequest(-27);
    // The list is complete: a "w request" line would make it differ, so the window is shown not to
    // hear its own requests come back.
    EXPECT_EQ(
        trace, (QStringList {"w event -3,1 []", "bus request 39,-6 [payload]", "bus request -27,1 []"}));
}

TEST_F(WindowOnBus, ClosedWindowIsDestroyedAndOthersStillHear)
{
    // On the heap, because these windows keep deletion on close: the second is destroyed by its
    // close, the other two are deleted at the end of the test.
    auto* first = new RecordingWindow(QStringLiteral("first"), &trace);
    auto* second = new RecordingWindow(QStringLiteral("second"), &trace);
    auto* third = new RecordingWindow(QStringLiteral("third"), &trace);
    for (auto* window : {first, second, third})
        attach(bus, window);

    bus.receiveReply(5);
    EXPECT_EQ(trace,
        (QStringList {
            "first reply 5,1 [] 0,0 []", "second reply 5,1 [] 0,0 []", "third reply 5,1 [] 0,0 []"}));

    // The guarded pointer turns null when the window is destroyed, which makes the deletion
    // visible without touching freed memory.
    QPointer<RecordingWindow> closed(second);
    second->show();
    EXPECT_TRUE(second->close());
    // The close only queues the deletion, and no event loop runs here to carry it out, so the
    // queued deletions are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    trace.clear();
    bus.receiveReply(5);
    EXPECT_EQ(trace, (QStringList {"first reply 5,1 [] 0,0 []", "third reply 5,1 [] 0,0 []"}));
    delete first;
    delete third;
}

TEST(AbstractViewWindow, BuildsMenusStatusBarAndMinimumSize)
{
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);

    const char* titles[] = {"File", "Edit", "View", "Tools", "Help"};
    const QList<QAction*> barActions = window.menuBar()->actions();
    // The loop below reads five entries by index, so a wrong count has to stop the test here.
    ASSERT_EQ(barActions.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(window.menu(i)->title(), linguist(titles[i]));
        EXPECT_EQ(window.menuAction(i), barActions.at(i));
        EXPECT_EQ(window.menuAction(i)->menu(), window.menu(i));
    }
    EXPECT_EQ(window.statusBarMember(), window.statusBar());
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    // Asks for less than the minimum: 300 by 200 must still end at 800 by 600 or more.
    window.resize(300, 200);
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 600);
}

TEST(AbstractViewWindow, IsDeletedOnClose)
{
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
    // Only the attribute is read here, the deletion itself being tested on the bus above. It is
    // cleared again since this window is on the stack.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
}

TEST(AbstractViewWindow, StandardToolBarJoinsTheWindowOnlyWhenInitialized)
{
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QToolBar* toolBar = window.standardToolBar();
    EXPECT_EQ(toolBar->windowTitle(), linguist("StandardToolbar"));
    // The tool bar exists from construction but is not yet a descendant of the window;
    // initializeStandardToolBar() names it and docks it at the top.
    EXPECT_TRUE(window.findChildren<QToolBar*>().isEmpty());

    window.initializeStandardToolBar();
    EXPECT_EQ(toolBar->objectName(), "StandardToolBar");
    EXPECT_EQ(window.findChildren<QToolBar*>(), QList<QToolBar*> {toolBar});
    EXPECT_EQ(window.toolBarArea(toolBar), Qt::TopToolBarArea);
}

// The texts are UTF-8. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct CaptionCase
{
    const char* name;
    const char* title;
    const char* server;
    const char* user;
    const char* caption;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct;
// without it a failure would print the raw bytes of the case.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Caption : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P(Caption, NamesServerAndUser)
{
    const CaptionCase& c = GetParam();
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A title set beforehand shows that the caption replaces it even when the new one is empty.
    window.setWindowTitle(QStringLiteral("stale"));
    window.setWindowCaption(
        QString::fromUtf8(c.title), QString::fromUtf8(c.server), QString::fromUtf8(c.user));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption));
}

// Without a server the user is dropped and the title stands alone. With a server, "Console", "srv"
// and "bob" would give "Console [bob @ srv]". An empty title with a server alone gives nothing,
// yet with a user as well the bracket stays, leading blank included. The percent cases catch text
// being filled in one piece after the other, where a "%2" inside the title would be taken for a
// place marker.
const CaptionCase captionCases[] = {
    {"NoServerNoUser", "Console", "", "", "Console"},
    {"UserWithoutServerIsTheTitleAlone", "Console", "", "alice", "Console"},
    {"ServerAndUser", "Document Browser", "talvessa.example", "alice",
        "Document Browser [alice @ talvessa.example]"},
    {"ServerWithoutUser", "Document Browser", "talvessa.example", "", "Document Browser [talvessa.example]"},
    {"EmptyTitleServerWithoutUserIsEmpty", "", "talvessa.example", "", ""},
    {"EmptyTitleServerAndUserKeepsTheBlank", "", "talvessa.example", "alice", " [alice @ talvessa.example]"},
    {"PercentInTitleStaysAsItIs", "Report %2 of %3", "srv", "bob", "Report %2 of %3 [bob @ srv]"},
    {"PercentInUserStaysAsItIs", "Console", "srv", "%3", "Console [%3 @ srv]"},
};

INSTANTIATE_TEST_SUITE_P(AbstractViewWindow, Caption, ::testing::ValuesIn(captionCases),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST(AbstractViewWindow, AddActionOverloads)
{
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Parent of every action made below, the menu ones too: being listed in a menu does not make
    // the menu their owner.
    QObject owner;
    QMenu menu;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);

    struct Case
    {
        const char* name;
        QAction* action;
        bool hasIcon;
        bool inMenu;
        // A null pointer marks the overloads that take no shortcut, while an empty string is
        // passed to one that does; both must leave the action without a key.
        const char* shortcut; // nullptr: none given
        const char* statusTip;
    };
    // The entries of a braced list are evaluated from first to last, so the actions are created in
    // the order written. The menu check at the end depends on it, expecting B, D, E, F, G.
    const Case cases[] = {
        {"text", window.addAction(&owner, "A", "tip a"), false, false, nullptr, "tip a"},
        {"menu", window.addAction(&owner, &menu, "B", ""), false, true, nullptr, ""},
        {"icon", window.addAction(&owner, icon, "C", "tip c"), true, false, nullptr, "tip c"},
        {"menu icon", window.addAction(&owner, &menu, icon, "D", "tip d"), true, true, nullptr, "tip d"},
        {"menu shortcut", window.addAction(&owner, &menu, "E", "Ctrl+E", "tip e"), false, true, "Ctrl+E",
            "tip e"},
        {"menu icon shortcut", window.addAction(&owner, &menu, icon, "F", "Ctrl+Shift+F", ""), true, true,
            "Ctrl+Shift+F", ""},
        {"empty shortcut", window.addAction(&owner, &menu, "G", "", "tip g"), false, true, "", "tip g"},
    };
    QList<QAction*> inMenu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        EXPECT_EQ(c.action->parent(), &owner);
        EXPECT_EQ(!c.action->icon().isNull(), c.hasIcon);
        EXPECT_EQ(c.action->statusTip(), QString::fromUtf8(c.statusTip));
        if (c.shortcut)
            EXPECT_EQ(
                c.action->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut), QKeySequence::NativeText));
        else
            EXPECT_TRUE(c.action->shortcut().isEmpty());
        if (c.inMenu)
            inMenu << c.action;
    }
    // Appended to the end of the menu, in call order.
    EXPECT_EQ(menu.actions(), inMenu);
    EXPECT_EQ(cases[0].action->text(), "A");
}

TEST(AbstractViewWindow, ForwardsToItsModeTable)
{
    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QAction action(&window);
    // No mode is set yet, which reads as -1.
    EXPECT_EQ(window.getMode(), -1);
    // Modes are numbered from 0 as they are registered, so this one is 0 and the next 1, the
    // numbers seen in the trace below. The two calls use the two argument orders registerMode()
    // accepts.
    const int loggedOff = window.registerMode(-1, "LoggedOff");
    const int loggedOn = window.registerMode("LoggedOn", -1);
    // Ties the action's "enabled" property to entering a mode: off on entering the first, on when
    // entering the second, so setMode() alone flips the action.
    window.registerProp(loggedOff, Mode::Entering, &action, "enabled", false);
    window.registerProp(loggedOn, Mode::Entering, &action, "enabled", true);
    window.registerTran(loggedOff, loggedOn);

    window.setMode(loggedOff);
    EXPECT_FALSE(action.isEnabled());
    window.setMode(loggedOn);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(window.getMode(), loggedOn);
    EXPECT_EQ(window.getModeName(loggedOn), "LoggedOn");
    // The first setMode() leaves nothing, as no mode was set, so it only enters 0. The second
    // leaves 0 before it enters 1.
    EXPECT_EQ(trace, (QStringList {"w enter 0", "w leave 0", "w enter 1"}));
}

// The version the program gave Qt, for one case; the one before comes back afterwards.
class ApplicationVersionScope
{
public:
    // The old version is saved in the initializer list, before the body overwrites it. It is
    // global to the process, so the destructor must put it back for the tests that follow.
    explicit ApplicationVersionScope(const QString& version)
        : m_previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ApplicationVersionScope() { QCoreApplication::setApplicationVersion(m_previous); }

private:
    QString m_previous;
};

struct AboutCase
{
    const char* name;
    const char* version;
};

void PrintTo(const AboutCase& aboutCase, std::ostream* out)
{
    *out << aboutCase.name;
}

class AboutBox : public ::testing::TestWithParam<AboutCase>
{
};

// The about box names the version the program gave Qt (the project's, in the client), whatever
// it is, as text, above the whole licence.
TEST_P(AboutBox, ShowsTheApplicationVersionAboveTheLicence)
{
    talvessa::test::ShippedTranslation english;
    const QString version = QString::fromUtf8(GetParam().version);
    const ApplicationVersionScope scope(version);
    QFile license(QStringLiteral(":resources/license.txt"));
    // Read in text mode, which turns line ends into plain newlines, as the text taken from the
    // dialog has them. If the resource cannot be opened the test stops, rather than comparing with
    // an empty text.
    ASSERT_TRUE(license.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString licenseText = QString::fromUtf8(license.readAll());

    QStringList trace;
    RecordingWindow window(QStringLiteral("w"), &trace);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    talvessa::test::ModalDriver driver;
    QString heading;
    QString shownHeading;
    QString text;
    // The steps are laid down before helpAbout() is called, as the dialog is modal and holds up
    // this function until it is closed.
    driver.next()
        .run([&](QWidget* dialog) {
            const auto* label = dialog->findChild<QLabel*>();
            heading = label->text();
            // The label holds markup; turning it into plain text gives what the user reads. The
            // texts are copied into locals so they can be checked after the dialog has closed.
            shownHeading = QTextDocumentFragment::fromHtml(heading).toPlainText();
            text = dialog->findChild<QTextEdit*>()->toPlainText();
        })
        .press(QDialogButtonBox::Ok);
    window.helpAbout();
    EXPECT_TRUE(driver.verify());
    // Exactly one dialog may have come up, and the entry must exist before it is read by index.
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, "TextDialog");
    EXPECT_EQ(driver.seen()[0].title, "About Talvessa");
    EXPECT_TRUE(shownHeading.contains(QStringLiteral("Talvessa Client version ") + version))
        << shownHeading.toStdString();
    // The check above is on the visible text, this one on the markup behind it: "3.0 <b>beta</b> &
    // more" must be in the label as "3.0 &lt;b&gt;beta&lt;/b&gt; &amp; more", so that its tags are
    // shown and not obeyed.
    EXPECT_EQ(heading, linguist("QeltCopyrightNotice").arg(version.toHtmlEscaped()));
    EXPECT_EQ(text, licenseText);
}

// The project's own version, a different plain one that would expose a number fixed at build time,
// and one with markup characters to test the escaping.
INSTANTIATE_TEST_SUITE_P(Versions, AboutBox,
    ::testing::Values(AboutCase {"Project", TALVESSA_CLIENT_VERSION}, AboutCase {"Later", "2.7.1"},
        AboutCase {"Markup", "3.0 <b>beta</b> & more"}),
    [](const ::testing::TestParamInfo<AboutCase>& info) { return std::string(info.param.name); });

} // namespace
