// The console window: what it shows at start-up, its actions in both modes, its menus and tool
// bar, the log pane, the window-opening requests, the network settings and picture folders it
// edits, its geometry, and closing it while nobody is logged on.

#include "viewtestsupport.h"

#include "network/networksettings.h"
#include "gui/palettecolours.h"
#include "gui/settings.h"
#include "gui/window/accessibility.h"
#include "gui/window/panenotice.h"

#include "support/modaldriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

#include <boost/asio/ip/host_name.hpp>

#include <vector>

using talvessa::test::ConsoleFixture;
using talvessa::test::ModalDriver;

namespace {

// Renders a menu or tool bar as a list of strings that can be compared in one assertion. A
// separator becomes "|" so its position is checked too, and mnemonics are stripped so an ampersand
// in a text makes no difference. A submenu shows up as its title alone.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|")
                                        : accessibility::withoutMnemonic(action->text()));
    return texts;
}

// The palette role the log pane's background is drawn in: the window's while the log is not
// viewed, a text field's while it is.
QPalette::ColorRole backgroundRole(const QTextEdit* pane)
{
    // The viewport is the child widget that paints the text area, so its role is the one the user
    // sees, not that of the surrounding frame.
    return pane->viewport()->backgroundRole();
}

// One row of expectations for an action. The two bools give the enabled state in each mode, so a
// row with both set describes an action that does not depend on being logged on.
struct ActionCase
{
    // The name handed to action() to find the action; it also labels failures in the trace.
    const char* name;
    QString text;
    QString statusTip;
    QString toolTip;
    bool loggedOff;
    bool loggedOn;
    bool hasIcon;
};

// The order of the rows has no meaning here; the order on screen is checked by the menu and tool
// bar test. Log on and the network settings are enabled while logged off, About in both modes, and
// the rest while logged on.
const ActionCase actionCases[] = {
    {"LogOn", "Log on...", "Log on to access your account.",
        "Log On<p><small>Log on to access your account.</small></p>", true, false, true},
    {"LogOff", "Log off...", "Log off to end your session.",
        "Log Off<p><small>Log off to end your session.</small></p>", false, true, true},
    {"NetworkSettings", "Network settings...", "Configure your network settings.",
        "Network Settings<p><small>Configure your network settings.</small></p>", true, false, true},
    {"ViewLog", "View Log", "View the event log.", "View Log<p><small>View the event log.</small></p>", false,
        true, true},
    // No tool tip of its own: Qt shows the text without the dots.
    {"AboutQELT", "About Talvessa...", "", "About Talvessa", true, true, false},
    {"UserGroupBrowser", "My User Groups...", "Create a window to view and edit your user groups.",
        "User Groups<p><small>Create a window to view and edit your user groups.</small></p>", false, true,
        true},
    {"MessageBrowser", "Message Browser...", "Create a Message Browser to view and edit your messages.",
        "Message Browser<p><small>Create a Message Browser to view and edit your messages.</small></p>",
        false, true, true},
    {"DocumentBrowser", "Document Browser...",
        "Create a Document Browser to view and edit your folders and documents.",
        "Document Browser<p><small>Create a Document Browser to view and edit your folders and "
        "documents.</small></p>",
        false, true, true},
    {"DocumentKeys", "My Document Keyring...",
        "Create a window to view document keys created for you by other users.",
        "My Document Keyring<p><small>Create a window to view document keys created for you by "
        "others.</small></p>",
        false, true, true},
    {"FolderKeys", "My Folder Keyring...",
        "Create a window to view folder keys created for you by other users.",
        "My Folder Keyring<p><small>Create a window to view folder keys created for you by "
        "others.</small></p>",
        false, true, true},
    // No tool tip of its own: Qt shows the text without the dots.
    {"PictureDirectories", "Picture Directories...",
        "Edit the directories that are searched for pictures when displaying content.", "Picture Directories",
        false, true, true},
    {"RestoreDocument", "Restore Document...", "Restore a document you have deleted.",
        "Restore Document<p><small>Restore a document you have deleted.</small></p>", false, true, true},
    {"ResetPassword", "Reset Password...", "Reset your password.",
        "Reset Password<p><small>Reset your password.</small></p>", false, true, true},
};

} // namespace

TEST_F(ConsoleFixture, OpensAtStartUpAsATopLevelWindowInTheLoggedOffMode)
{
    // An ASSERT, because everything below dereferences the pointer and a null console would crash
    // the run rather than fail one test.
    ASSERT_NE(console(), nullptr);
    EXPECT_TRUE(console()->isVisible());
    EXPECT_EQ(console()->parentWidget(), nullptr);
    EXPECT_EQ(console()->getMode(), console()->getLoggedOffMode());
    EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console"));
    EXPECT_EQ(statusText(), QStringLiteral("Log on to access your account."));
    EXPECT_FALSE(console()->windowIcon().isNull());

    auto* pane = console()->findChild<QTextEdit*>(QStringLiteral("logTextEdit"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(console()->centralWidget(), pane);
    EXPECT_TRUE(pane->isReadOnly());
    EXPECT_EQ(pane->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(backgroundRole(pane), QPalette::Window);
    // The notice is read through panenotice and the document itself is empty, so the notice must
    // not be put into the pane as ordinary text. The log test depends on the same separation when
    // it expects an empty pane.
    EXPECT_FALSE(panenotice::text(pane).isEmpty());
    EXPECT_TRUE(pane->toPlainText().isEmpty());
}

TEST_F(ConsoleFixture, EveryActionHasItsTextsIconAndStateInBothModes)
{
    // The loop ends in the logged-on mode, so the second pass also covers the switch from one mode
    // to the other on the same console.
    for (const int mode : {console()->getLoggedOffMode(), console()->getLoggedOnMode()}) {
        console()->setMode(mode);
        const bool on = mode == console()->getLoggedOnMode();
        for (const ActionCase& expected : actionCases) {
            // The same assertions run for each action in each mode, so the trace is what tells
            // which action and which mode a failure belongs to.
            SCOPED_TRACE(std::string(expected.name) + (on ? " logged on" : " logged off"));
            QAction* const found = action(expected.name);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(accessibility::withoutMnemonic(found->text()), expected.text);
            EXPECT_EQ(found->statusTip(), expected.statusTip);
            EXPECT_EQ(found->toolTip(), expected.toolTip);
            EXPECT_EQ(found->isEnabled(), on ? expected.loggedOn : expected.loggedOff);
            // Compared as a bool in both directions: an icon that is missing fails, and so does
            // one on an action that should have none.
            EXPECT_EQ(!found->icon().isNull(), expected.hasIcon);
            if (expected.hasIcon) {
                EXPECT_TRUE(found->isIconVisibleInMenu());
            }
        }
    }
}

TEST_F(ConsoleFixture, MenusAndToolBarHoldTheActionsInOrder)
{
    const QList<QAction*> menus = console()->menuBar()->actions();
    // Guards the indexed access below, which would run past the end of the list if a menu were
    // missing.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(actionTexts(menus), (QStringList {"File", "Edit", "View", "Tools", "Help"}));
    EXPECT_EQ(actionTexts(menus[0]->menu()->actions()),
        (QStringList {"Log on...", "Log off...", "|", "New", "|", "Close"}));
    // Index 3 is the New submenu, because the separator counts as an action: Log on is 0, Log off
    // is 1, the separator is 2.
    EXPECT_EQ(actionTexts(menus[0]->menu()->actions().at(3)->menu()->actions()),
        (QStringList {"My User Groups...", "|", "Message Browser...", "Document Browser...", "|",
            "My Document Keyring...", "My Folder Keyring..."}));
    EXPECT_EQ(actionTexts(menus[1]->menu()->actions()),
        (QStringList {"Network settings...", "Picture Directories..."}));
    EXPECT_EQ(actionTexts(menus[2]->menu()->actions()), (QStringList {"View Log"}));
    EXPECT_TRUE(action("ViewLog")->isCheckable());
    EXPECT_FALSE(action("ViewLog")->isChecked());
    EXPECT_EQ(actionTexts(menus[3]->menu()->actions()),
        (QStringList {"Restore Document...", "|", "Reset Password..."}));
    EXPECT_EQ(actionTexts(menus[4]->menu()->actions()), (QStringList {"About Talvessa..."}));

    auto* toolBar = console()->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
    ASSERT_NE(toolBar, nullptr);
    // The tool bar ends with a separator, so the expected list does too; an action appended after
    // it would make the lists differ.
    EXPECT_EQ(actionTexts(toolBar->actions()),
        (QStringList {"Log on...", "Log off...", "|", "Network settings...", "|", "View Log", "|",
            "My User Groups...", "|", "Message Browser...", "Document Browser...", "|",
            "My Document Keyring...", "My Folder Keyring...", "|", "Restore Document...", "|",
            "Reset Password...", "|"}));
}

TEST_F(ConsoleFixture, WindowOpeningActionsSendTheirLocalRequests)
{
    // The actions triggered below are enabled only while logged on.
    console()->setMode(console()->getLoggedOnMode());
    std::vector<std::tuple<int, int, std::string>> sent;
    // Every request the console emits is recorded with both numbers and its body, so the
    // comparison below also catches a surplus request or an unexpected body.
    QObject::connect(console(), &AbstractMainWindow::deliverRequest,
        [&](int major, int minor, const std::string& request) { sent.emplace_back(major, minor, request); });
    // The major number each action has to send. The minor number is 1 and the body empty in all of
    // the cases, so those are written once, in the comparison.
    const struct
    {
        const char* action;
        int opcode;
    } cases[] = {
        {"DocumentBrowser", -26},
        {"DocumentKeys", -27},
        {"FolderKeys", -28},
        {"MessageBrowser", -29},
        {"UserGroupBrowser", -31},
    };
    // Taken before the first action is triggered, so that the windows opened by this test can be
    // told from those that were already there.
    const QWidgetList before = QApplication::topLevelWidgets();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Without this the second case would still hold the request of the first and the
        // comparison with a single-element list would fail.
        sent.clear();
        action(c.action)->trigger();
        EXPECT_EQ(sent, (std::vector<std::tuple<int, int, std::string>> {{c.opcode, 1, std::string()}}));
    }
    // Nothing went to the server; the windows their managers opened go with the test.
    EXPECT_TRUE(m_server.requests().empty());
    // QPointer turns null when its widget is destroyed. If deleting one window takes another with
    // it, the later delete gets a null pointer and does nothing, instead of freeing the window
    // twice.
    QList<QPointer<QWidget>> opened;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Matches by class name through the meta-object, which leaves out other new top-level
        // widgets such as menus.
        if (!before.contains(widget) && widget->inherits("AbstractMainWindow"))
            opened << widget;
    }
    for (const QPointer<QWidget>& widget : opened)
        delete widget.data();
}

TEST_F(ConsoleFixture, RestoreDocumentRunsItsWizardAndACancelledRunSendsNothing)
{
    console()->setMode(console()->getLoggedOnMode());
    std::vector<int> sent;
    QObject::connect(console(), &AbstractMainWindow::deliverRequest,
        [&](int major, int, const std::string&) { sent.push_back(major); });
    // The script has to be in place before the action is triggered: the wizard is modal, so
    // trigger() returns only after it has been closed.
    ModalDriver driver;
    driver.next().press(QWizard::CancelButton);
    action("RestoreDocument")->trigger();
    EXPECT_TRUE(driver.verify());
    // Guards the access to seen()[0] below and shows that cancelling brings up no second dialog.
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("RestoreDocumentWizard"));
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Restore Document Wizard"));
    // Checked on both sides: no local request left the console, and nothing reached the server.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(ConsoleFixture, LogPaneShowsAuditTextsOnlyWhileViewLogIsChecked)
{
    auto* pane = console()->findChild<QTextEdit*>(QStringLiteral("logTextEdit"));
    console()->setMode(console()->getLoggedOnMode());

    // Sent while View Log is unchecked. The text must be dropped, not kept for later: the count of
    // three lines further down would be four if it were shown once the action is checked.
    console()->receiveEvent(-32, -2, "lost while unchecked");
    EXPECT_TRUE(pane->toPlainText().isEmpty());

    action("ViewLog")->setChecked(true);
    EXPECT_EQ(backgroundRole(pane), QPalette::Base);
    console()->receiveEvent(-32, -2, "first line");
    // Of the five events sent while the log is viewed, three become lines. This one, with an empty
    // text, and the clock tick after it, with another major number, must add nothing, not even a
    // blank line.
    console()->receiveEvent(-32, -5, "");
    console()->receiveEvent(-3, 1, "a clock tick is no audit text");
    // The length is passed because the literal holds a NUL: 14 characters, the NUL and 6 more make
    // 21. Built without a length, the string would end at the NUL and the cut would not be tested.
    console()->receiveEvent(-32, -2, std::string("cut at the NUL\0hidden", 21));
    console()->receiveEvent(-32, -2, "<b>bold</b> &amp; outcome=failure and outcome=failure again");

    // Each line is a time stamp, the name of this machine and the audit text, separated by single
    // blanks. The name is asked for at run time so that the test passes on any host.
    const QString host = QString::fromStdString(boost::asio::ip::host_name());
    const QStringList lines = pane->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    const QStringList texts {
        "first line", "cut at the NUL", "<b>bold</b> &amp; outcome=failure and outcome=failure again"};
    // A capitalised three-letter month, a two-digit day and the time, for example "Jan 05 12:34:56
    // ". The stamp is matched by its form because its value depends on when the test runs.
    const QRegularExpression stamp(QStringLiteral("^[A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d "));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ') + host + QLatin1Char(' ') + texts[i]))
            << lines[i].toStdString();
    }

    // Markup in an audit text stays text; only the failed outcomes are marked (in the palette's
    // colour of a failure), both of them.
    QTextBlock block = pane->document()->findBlockByNumber(2);
    // Blocks are counted from zero, so block 2 is the third line. A fragment is a run of text in
    // one character format; the loop collects the runs drawn in the failure colour. Two separate
    // entries show that the " and " between them is not coloured, since one coloured stretch would
    // come out as a single fragment.
    QStringList red;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().foreground().color()
            == palettecolours::negativeText(pane->palette(), QPalette::Base))
            red << it.fragment().text();
    }
    EXPECT_EQ(red, (QStringList {"outcome=failure", "outcome=failure"}));

    action("ViewLog")->setChecked(false);
    EXPECT_TRUE(pane->toPlainText().isEmpty());
    EXPECT_EQ(backgroundRole(pane), QPalette::Window);
    // Checking the action again starts with an empty pane: the lines cleared when it was unchecked
    // do not come back.
    action("ViewLog")->setChecked(true);
    EXPECT_TRUE(pane->toPlainText().isEmpty());
    EXPECT_EQ(backgroundRole(pane), QPalette::Base);
}

TEST_F(ConsoleFixture, ViewLogKeepsItsCheckedStateAcrossModes)
{
    console()->setMode(console()->getLoggedOnMode());
    action("ViewLog")->setChecked(true);
    console()->setMode(console()->getLoggedOffMode());
    // Being disabled and being unchecked are separate states. Logging off takes away the use of
    // the action but must not reset the user's choice.
    EXPECT_FALSE(action("ViewLog")->isEnabled());
    EXPECT_TRUE(action("ViewLog")->isChecked());
}

TEST_F(ConsoleFixture, NetworkSettingsStoresWhatTheDialogGivesTrimmed)
{
    // A known value that differs from the one typed below, so the later check cannot pass on a
    // name left over from before.
    NetworkSettings().setServerName(QStringLiteral("old.example"));
    {
        ModalDriver driver;
        // The name is typed with blanks at both ends and must be stored without them. Blanks
        // inside a name are another matter: those are refused, as the next test shows.
        driver.next()
            .fill(QStringLiteral("serverNameLineEdit"), QStringLiteral("  talvessa.example  "))
            .fill(QStringLiteral("serverPortLineEdit"), 8443)
            .fill(QStringLiteral("defaultTimeZoneComboBox"), QStringLiteral("Europe/Paris"))
            .press(QStringLiteral("OK"));
        action("NetworkSettings")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), (QStringList {"Network Settings"}));
    }
    const NetworkSettings settings;
    EXPECT_EQ(settings.getServerName(), QStringLiteral("talvessa.example"));
    EXPECT_EQ(settings.getServerPort(), 8443u);
    EXPECT_EQ(settings.getDefaultTimeZone(), QStringLiteral("Europe/Paris"));

    {
        // A new driver in its own scope, so the script of the first dialog and its record of
        // titles play no part in the second run.
        ModalDriver driver;
        driver.next()
            .fill(QStringLiteral("serverNameLineEdit"), QStringLiteral("other.example"))
            .fill(QStringLiteral("serverPortLineEdit"), 9000)
            .press(QStringLiteral("Cancel"));
        action("NetworkSettings")->trigger();
        ASSERT_TRUE(driver.verify());
    }
    // The values stored by the first dialog must survive: neither "other.example" nor 9000 may be
    // written when the dialog is cancelled.
    EXPECT_EQ(settings.getServerName(), QStringLiteral("talvessa.example"));
    EXPECT_EQ(settings.getServerPort(), 8443u);
}

// What the user typed is never changed behind his back: a server name or port that cannot be
// used is refused at OK with a warning that names the field, the dialog stays open with the text
// as typed, and nothing is stored.
TEST_F(ConsoleFixture, NetworkSettingsRefusesAServerNameOrPortItCannotUse)
{
    const QString nameWarning = QStringLiteral(
        "The server name must be a host name, such as talvessa.example.com, or an IP address, such as "
        "192.168.1.10: letters, digits, hyphens and dots only, without blanks.");
    const QString portWarning = QStringLiteral("The server port must be a whole number from 1024 to 65535.");
    // The ports lie above and below the range 1024 to 65535, or are empty or broken by a blank.
    // The names are one with a blank inside and an empty one. Each case changes a single field and
    // leaves the other at its valid stored value, so the warning can concern only that field.
    const struct
    {
        const char* field;
        QString typed;
        QString warning;
    } cases[] = {
        {"serverPortLineEdit", QStringLiteral("70000"), portWarning},
        {"serverPortLineEdit", QStringLiteral("80"), portWarning},
        {"serverPortLineEdit", QString(), portWarning},
        {"serverPortLineEdit", QStringLiteral("84 43"), portWarning},
        {"serverNameLineEdit", QStringLiteral("my server"), nameWarning},
        {"serverNameLineEdit", QString(), nameWarning},
    };
    NetworkSettings stored;
    stored.setServerName(QStringLiteral("talvessa.example"));
    stored.setServerPort(8443);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.typed.toStdString() + '"');
        QString shownAfterWarning;
        bool focusedAfterWarning = false;
        ModalDriver driver;
        // This script drives the settings dialog. Pressing OK brings up the warning, which the
        // second script below answers; only then does the run step go on, so it sees the dialog as
        // the user finds it after the warning.
        driver.next()
            .fill(QLatin1String(c.field), c.typed)
            .press(QStringLiteral("OK"))
            .run([&](QWidget* dialog) {
                auto* field = dialog->findChild<QLineEdit*>(QLatin1String(c.field));
                shownAfterWarning = field->text();
                // hasFocus() is true only if the window also has the keyboard focus of the
                // application, which a test run may not give it. focusWidget() names the field
                // that gets the focus within the dialog, so either is accepted.
                focusedAfterWarning = field->hasFocus() || dialog->focusWidget() == field;
            })
            .press(QStringLiteral("Cancel"));
        driver.next().press(QDialogButtonBox::Ok);
        action("NetworkSettings")->trigger();
        ASSERT_TRUE(driver.verify());
        // The warning carries the same title as the dialog, hence the same string twice; the text
        // of the second entry is what tells them apart.
        EXPECT_EQ(driver.titles(), (QStringList {"Network Settings", "Network Settings"}));
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[1].text, c.warning);
        EXPECT_EQ(shownAfterWarning, c.typed);
        EXPECT_TRUE(focusedAfterWarning);
        EXPECT_EQ(stored.getServerName(), QStringLiteral("talvessa.example"));
        EXPECT_EQ(stored.getServerPort(), 8443u);
    }
}

TEST_F(ConsoleFixture, OpensWithTheStoredGeometryOfItsScreenAndStoresItWhenDestroyed)
{
    QScreen* screen = console()->screen();
    const QSize area = screen->availableGeometry().size();
    // The key contains the available size of the screen, so geometry is kept separately for each
    // such size. An area of 800 by 600 gives "ConsoleView/geometry/800x600/".
    const QString group = QStringLiteral("ConsoleView/geometry/%1x%2/").arg(area.width()).arg(area.height());

    // Without stored geometry the default size is below the minimum.
    EXPECT_EQ(console()->size(), QSize(800, 600));
    // The geometry is written when the console is destroyed, so it has to go before the stored
    // size can be read.
    delete console();
    EXPECT_EQ(Settings().value(group + QStringLiteral("size")).toSize(), QSize(800, 600));

    // A stored size larger than the screen's available area opens fitted into it (the screen
    // of this test is no larger than the console's minimum); the stored place holds.
    Settings().setValue(group + QStringLiteral("size"), QSize(900, 700));
    Settings().setValue(group + QStringLiteral("pos"), QPoint(10, 20));
    // The old component has to be gone before the list of windows is taken. Otherwise a new window
    // could be given the address of one freed later and be passed over as already present.
    m_component.reset();
    const QWidgetList before = QApplication::topLevelWidgets();
    m_component = std::make_unique<ApplicationComponent>(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!before.contains(widget) && qobject_cast<ConsoleView*>(widget))
            m_console = qobject_cast<ConsoleView*>(widget);
    ASSERT_NE(console(), nullptr);
    // Bounded first and expanded afterwards, so the minimum wins over the screen. With an area and
    // a minimum of 800 by 600, 900 by 700 becomes 800 by 600.
    EXPECT_EQ(console()->size(), QSize(900, 700).boundedTo(area).expandedTo(console()->minimumSize()));
    // Not an equality: fitting the window into the screen may move it left or up from the stored
    // place, but not right or down.
    EXPECT_LE(console()->pos().x(), 10);
    EXPECT_LE(console()->pos().y(), 20);
    console()->resize(1000, 750);
    delete console();
    EXPECT_EQ(Settings().value(group + QStringLiteral("size")).toSize(), QSize(1000, 750));
}

TEST_F(ConsoleFixture, ClosingWhileLoggedOffQuitsWithoutAQuestion)
{
    // No answer is scripted, so the driver serves as a witness: any dialog that came up would be
    // listed in seen().
    ModalDriver driver;
    bool closed = false;
    EXPECT_EQ(talvessa::test::runUntilExit([&] { closed = console()->close(); }), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(driver.verify());
}

// The folders in which pictures are looked up: the home picture folder first and fixed, the
// stored ones after it; only the stored ones are written back, and the "pictures" search path is
// rebuilt whatever the user answers.
class PictureDirectories : public ConsoleFixture
{
protected:
    // The old HOME is saved in the initialiser list, before the body overwrites it. The folders
    // are real ones, made before they are stored; the dialog refuses a folder that does not exist
    // when an entry is edited.
    PictureDirectories()
        : m_oldHome(qgetenv("HOME"))
    {
        qputenv("HOME", m_home.path().toUtf8());
        QDir(m_home.path()).mkpath(QStringLiteral("Pictures"));
        QDir(m_home.path()).mkpath(QStringLiteral("one"));
        QDir(m_home.path()).mkpath(QStringLiteral("two"));
        QDir(m_home.path()).mkpath(QStringLiteral("three"));
        Settings().setPictureDirectories({path("one"), path("two")});
        // The Picture Directories action is enabled only while logged on.
        console()->setMode(console()->getLoggedOnMode());
    }
    // Runs before m_home is destroyed and its folder removed, so HOME does not go on pointing to a
    // deleted folder in the tests that follow.
    ~PictureDirectories() override { qputenv("HOME", m_oldHome); }

    // Builds the path as text and does not look at the disk, so it also serves for a folder that
    // is deliberately absent.
    QString path(const char* name) const { return m_home.path() + QLatin1Char('/') + QLatin1String(name); }

    // The texts in the order shown. Row 0 is the home picture folder, so the stored folders start
    // at row 1.
    static QStringList rows(QWidget* dialog)
    {
        QStringList texts;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("directoryListWidget"));
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    static void select(QWidget* dialog, int row)
    {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("directoryListWidget"));
        list->setCurrentRow(row);
    }

    // QTemporaryDir removes the folder and all it contains when the fixture is destroyed, so
    // nothing is left behind by the folders a test creates.
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

TEST_F(PictureDirectories, HomeFolderComesFirstAndIsNeverStored)
{
    QStringList shown;
    Qt::ItemFlags homeFlags;
    ModalDriver driver;
    // Each press of Add opens a file dialog while this script waits; the two scripts that follow
    // answer those dialogs in that order.
    driver.next()
        .run([&](QWidget* dialog) {
            shown = rows(dialog);
            homeFlags = dialog->findChild<QListWidget*>()->item(0)->flags();
        })
        .press(QStringLiteral("addPushButton"))
        .press(QStringLiteral("addPushButton"))
        .press(QStringLiteral("OK"));
    // Adding the home folder again adds nothing; a new folder is appended.
    driver.next()
        .run([&](QWidget* d) { qobject_cast<QFileDialog*>(d)->setDirectory(path("Pictures")); })
        .accept();
    driver.next()
        .run([&](QWidget* d) { qobject_cast<QFileDialog*>(d)->setDirectory(path("three")); })
        .accept();
    action("PictureDirectories")->trigger();
    ASSERT_TRUE(driver.verify());

    EXPECT_EQ(shown, (QStringList {path("Pictures"), path("one"), path("two")}));
    // Without any flag the item can be neither selected nor edited, which is what keeps the home
    // folder fixed.
    EXPECT_EQ(homeFlags, Qt::NoItemFlags);
    // The stored list and the search path differ by exactly the home picture folder: it is left
    // out of the settings and put first in the search path.
    EXPECT_EQ(Settings().getPictureDirectories(), (QStringList {path("one"), path("two"), path("three")}));
    EXPECT_EQ(QDir::searchPaths(QStringLiteral("pictures")),
        (QStringList {path("Pictures"), path("one"), path("two"), path("three")}));
}

TEST_F(PictureDirectories, CancelStoresNothingButRebuildsTheSearchPath)
{
    // A path that neither the settings nor the home folder supplies. If it is gone afterwards, the
    // search path was really rebuilt and not left as it was.
    QDir::setSearchPaths(QStringLiteral("pictures"), {QStringLiteral("/stale")});
    ModalDriver driver;
    // Row 1 is the folder "one". It is removed in the dialog and must still be in the settings and
    // in the search path after Cancel.
    driver.next()
        .run([](QWidget* dialog) { select(dialog, 1); })
        .press(QStringLiteral("removePushButton"))
        .press(QStringLiteral("Cancel"));
    action("PictureDirectories")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(Settings().getPictureDirectories(), (QStringList {path("one"), path("two")}));
    EXPECT_EQ(QDir::searchPaths(QStringLiteral("pictures")),
        (QStringList {path("Pictures"), path("one"), path("two")}));
}

TEST_F(PictureDirectories, EditingKeepsTheListFreeOfDuplicatesAndOfMissingFolders)
{
    QStringList afterMissing;
    QStringList afterDuplicate;
    QString informative;
    ModalDriver driver;
    // Row 1 is edited three times. First "one" is renamed to a missing folder and stays. Then
    // "one" becomes "two", a duplicate, and its entry goes, which moves "two" up to row 1. The
    // third edit therefore renames "two" to "TWO", the one folder left to store.
    driver.next()
        .run([](QWidget* dialog) { select(dialog, 1); })
        .press(QStringLiteral("editPushButton"))
        .run([&](QWidget* dialog) { afterMissing = rows(dialog); })
        .run([](QWidget* dialog) { select(dialog, 1); })
        .press(QStringLiteral("editPushButton"))
        .run([&](QWidget* dialog) { afterDuplicate = rows(dialog); })
        .run([](QWidget* dialog) { select(dialog, 1); })
        .press(QStringLiteral("editPushButton"))
        .press(QStringLiteral("OK"));
    // A folder that does not exist is refused with a warning naming it.
    driver.next().fill(QString(), path("missing")).press(QDialogButtonBox::Ok);
    // The path stands in the informative text of the message box, apart from its main text, so it
    // is fetched while the box is open.
    driver.next()
        .run([&](QWidget* box) { informative = qobject_cast<QMessageBox*>(box)->informativeText(); })
        .press(QDialogButtonBox::Ok);
    // The name of another entry: the edited entry goes, the other stays in its place.
    driver.next().fill(QString(), path("two")).press(QDialogButtonBox::Ok);
    // Letter case counts: another folder of the same name in other letters is kept.
    QDir(m_home.path()).mkpath(QStringLiteral("TWO"));
    driver.next().fill(QString(), path("TWO")).press(QDialogButtonBox::Ok);
    action("PictureDirectories")->trigger();
    ASSERT_TRUE(driver.verify());

    // The list dialog, the first edit, its warning and the two further edits. The duplicate brings
    // up no warning, or there would be six.
    ASSERT_EQ(driver.seen().size(), 5u);
    EXPECT_EQ(driver.seen()[1].title, QStringLiteral("Edit Directory Name"));
    EXPECT_EQ(driver.seen()[2].title, QStringLiteral("Warning"));
    EXPECT_TRUE(driver.seen()[2].text.contains(
        QStringLiteral("You have entered the name of a directory that does not currently exist.")));
    EXPECT_EQ(informative, path("missing"));
    EXPECT_EQ(afterMissing, (QStringList {path("Pictures"), path("one"), path("two")}));
    EXPECT_EQ(afterDuplicate, (QStringList {path("Pictures"), path("two")}));
    EXPECT_EQ(Settings().getPictureDirectories(), (QStringList {path("TWO")}));
}

// Edit and Remove act on the selected folder: they are offered only while one is selected, which
// the home folder never is.
TEST_F(PictureDirectories, EditAndRemoveAreOfferedOnlyWithAFolderSelected)
{
    // Names the enabled ones of the two buttons, always asked in the same order, so that one list
    // comparison covers both.
    const auto offered = [](QWidget* dialog) {
        QStringList on;
        for (const char* name : {"editPushButton", "removePushButton"}) {
            if (dialog->findChild<QPushButton*>(QLatin1String(name))->isEnabled())
                on << QLatin1String(name);
        }
        return on;
    };
    QStringList before;
    QStringList onHome;
    QStringList onFolder;
    QStringList afterRemove;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) { before = offered(dialog); })
        .run([&](QWidget* dialog) {
            // The home item has no flags, so making its row the current one does not select it and
            // both buttons must stay disabled.
            select(dialog, 0);
            onHome = offered(dialog);
        })
        .run([&](QWidget* dialog) {
            select(dialog, 1);
            onFolder = offered(dialog);
        })
        .press(QStringLiteral("removePushButton"))
        .run([&](QWidget* dialog) {
            // Removing an item can leave a neighbouring one selected, so the selection is cleared
            // to get a state in which nothing is.
            dialog->findChild<QListWidget*>(QStringLiteral("directoryListWidget"))->clearSelection();
            afterRemove = offered(dialog);
        })
        .press(QStringLiteral("OK"));
    action("PictureDirectories")->trigger();
    ASSERT_TRUE(driver.verify());
    // One dialog in all: Remove takes the folder off the list without asking for confirmation.
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(before, QStringList());
    EXPECT_EQ(onHome, QStringList());
    EXPECT_EQ(onFolder, (QStringList {QStringLiteral("editPushButton"), QStringLiteral("removePushButton")}));
    EXPECT_EQ(afterRemove, QStringList());
    EXPECT_EQ(Settings().getPictureDirectories(), (QStringList {path("two")}));
}
