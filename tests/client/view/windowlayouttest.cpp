// How wide dialogs open and where windows open, through the real windows and bus: every dialog is
// at least as wide as its title and its contents; a new window opens cascaded from the window
// that opened it, inside the screen, unless a stored place says otherwise. The placement cases
// need a screen larger than the windows and run in their own process on a desktop-sized screen
// (desktop.json), and again under a real window manager on a virtual X screen.

#include "viewtestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/settings.h"

#include "support/requestonbus.h"
#include "support/childprocess.h"
#include "support/legibility.h"
#include "support/lookscope.h"
#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"
#include "support/windowplace.h"
#include "support/records/users.h"
#include "support/timeoutfactor.h"

#include "opcode.h"

#include "message3.pb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <atomic>
#include <csignal>
#include <functional>
#include <string>
#include <utility>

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
        talvessa::test::askOnBus(console(), opcode, 1, std::string());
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
    qelt::data::User longName = user(0, "Featherstonehaugh-Worthington", "Maximilian", "Alexander");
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
    // New Message Folder is offered once the root's listing came.
    settle();
    ASSERT_TRUE(messages->findChild<QAction*>(QStringLiteral("NewMessageFolder"))->isEnabled());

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
    EXPECT_EQ(driver.titles(), QStringList {"About Talvessa"});
    EXPECT_GE(headingShown, headingNeeds);
}

// The messages the user has: one he wrote to two people, one he received, unread.
class MessageWindows : public WindowLayout
{
protected:
    MessageWindows()
    {
        Store& store = m_server.store();
        const int root = m_user.user_message_folder_id();
        m_bob = store.addUser(0, "Bob", "", "Baker");
        m_carol = store.addUser(0, "Carol", "Anne", "Cooper");
        m_own = store.addMessage(message(m_user.user_id(), root, "Quarterly plans for the review",
            "2026-03-05 09:12:00", "2026-03-05 09:40:00"));
        store.addRecipient(m_own.message_id(), m_bob.user_id(), qelt::data::Message::TO);
        store.addRecipient(m_own.message_id(), m_carol.user_id(), qelt::data::Message::TO);
        const qelt::data::Message received
            = store.addMessage(message(m_bob.user_id(), m_bob.user_message_folder_id(), "Lunch on Friday?",
                "2026-03-06 12:01:00", "2026-03-06 12:01:00"));
        store.addRecipient(received.message_id(), m_user.user_id(), qelt::data::Message::TO, 1, root);
    }

    void SetUp() override { ASSERT_TRUE(logOn()); }

    static qelt::data::Message message(int authorId, int folderId, const std::string& subject,
        const std::string& created, const std::string& modified)
    {
        qelt::data::Message record;
        record.set_message_user_id(authorId);
        record.set_message_folder_id(folderId);
        record.set_message_parent_id(-1);
        record.set_message_subject(subject);
        record.set_message_body("<p>" + subject + "</p>");
        record.set_message_creation_date(created);
        record.set_message_modification_date(modified);
        record.mutable_message_security_descriptor()->set_permissions(
            (1 << 0) | (1 << 7) | (1 << 8) | (1 << 9));
        return record;
    }

    // A message browser at its default size, its messages listed and the first one shown.
    MessageBrowserView* openBrowserOnRoot()
    {
        auto* browser = open<MessageBrowserView>(-29);
        if (!browser)
            return nullptr;
        browser->show();
        activate(browser);
        auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        folders->setCurrentItem(folders->getRootItem());
        click(folders, folders->getRootItem());
        // The root's listing comes from the event loop.
        settle();
        return browser;
    }

    static void click(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
    }

    qelt::data::User m_bob;
    qelt::data::User m_carol;
    qelt::data::Message m_own;
};

// Every tab label shows in full: no scroll arrows, no tab cut at the dialog's edge.
TEST_F(MessageWindows, CreateMessageDialogShowsEveryTabLabelInFull)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    QStringList labels;
    QStringList cut;
    bool scrollArrows = true;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) {
            const QTabBar* bar = dialog->findChild<QTabWidget*>()->tabBar();
            for (int tab = 0; tab < bar->count(); ++tab) {
                labels << bar->tabText(tab);
                const QRect shown = bar->tabRect(tab);
                const int icon = bar->tabIcon(tab).isNull() ? 0 : bar->iconSize().width();
                const int label = QFontMetrics(bar->font()).horizontalAdvance(bar->tabText(tab));
                if (!bar->rect().contains(shown) || shown.width() < icon + label)
                    cut << bar->tabText(tab);
            }
            scrollArrows = false;
            for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
                scrollArrows = scrollArrows || arrow->isVisible();
        })
        .reject();
    browser->findChild<QAction*>(QStringLiteral("NewMessage"))->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Create Message"});
    EXPECT_EQ(labels, (QStringList {"General", "Message Content Permissions", "Message User Permissions"}));
    EXPECT_EQ(cut, QStringList());
    EXPECT_FALSE(scrollArrows);
}

// Each column of the message list is as wide as its longest text (the unread subject and date in
// bold), the last one too, and the page of the shown message keeps each date on one line.
TEST_F(MessageWindows, MessageListColumnsHoldTheirTextsAndThePageItsDateLines)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    click(list, list->topLevelItem(0));
    settle();
    QCoreApplication::processEvents();

    const QHeaderView* header = list->header();
    for (int column = 1; column < list->columnCount(); ++column) {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            SCOPED_TRACE(item->text(column).toStdString());
            const int needs = QFontMetrics(item->font(column)).horizontalAdvance(item->text(column));
            EXPECT_GE(header->sectionSize(column), needs);
        }
    }

    const auto* page = browser->findChild<QTextEdit*>(QStringLiteral("MessageViewerPane"));
    ASSERT_NE(page, nullptr);
    // The header of the page is one block of lines; a date line wrapped would be two lines of
    // its layout.
    int dateLines = 0;
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        int offset = 0;
        for (const QString& line : block.text().split(QChar::LineSeparator)) {
            if (line.startsWith(QLatin1String("Created")) || line.startsWith(QLatin1String("Modified"))) {
                ++dateLines;
                bool whole = false;
                for (int i = 0; i < layout->lineCount(); ++i) {
                    if (layout->lineAt(i).textStart() == offset)
                        whole = layout->lineAt(i).textLength() >= line.size();
                }
                EXPECT_TRUE(whole) << line.toStdString();
            }
            offset += line.size() + 1;
        }
    }
    EXPECT_EQ(dateLines, 2);
}

// At the default size every column of the message list is on the screen and the dates are whole,
// however long a subject or a list of names: those are cut and show whole in a tooltip.
TEST_F(MessageWindows, MessageListShowsEveryColumnAtTheDefaultSizeAndCutTextsInTooltips)
{
    Store& store = m_server.store();
    const std::string subject = "Minutes of the long planning meeting about the budget of every "
                                "department for the coming year and the one after it";
    const qelt::data::Message longOne = store.addMessage(message(m_user.user_id(),
        m_user.user_message_folder_id(), subject, "2026-03-07 08:00:00", "2026-03-07 08:05:00"));
    for (const char* name : {"Maximilian", "Bartholomew", "Christabel", "Evangeline", "Fitzgerald"}) {
        const qelt::data::User user = store.addUser(0, name, "Alexander", "Worthington-Smythe");
        store.addRecipient(longOne.message_id(), user.user_id(), qelt::data::Message::TO);
    }
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The names of the recipients are read after the listing; the columns are fitted once
    // events run.
    waitUntil([list] {
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty())
                return false;
        }
        return true;
    });
    waitForPostedEvents();
    QCoreApplication::processEvents();

    const QHeaderView* header = list->header();
    for (int column = 0; column < list->columnCount(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_LE(
            header->sectionViewportPosition(column) + header->sectionSize(column), list->viewport()->width());
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
    }
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        for (const int column : {MessageBrowserMainPaneTreeWidget::CreatedColumn,
                 MessageBrowserMainPaneTreeWidget::ModifiedColumn}) {
            const int needs = QFontMetrics(item->font(column)).horizontalAdvance(item->text(column));
            EXPECT_GE(header->sectionSize(column), needs) << item->text(column).toStdString();
        }
    }

    // Hovering the cut subject shows it whole.
    QTreeWidgetItem* cut = nullptr;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn)
            == QString::fromStdString(subject))
            cut = list->topLevelItem(row);
    }
    ASSERT_NE(cut, nullptr);
    const QRect cell = list->visualItemRect(cut).intersected(QRect(
        header->sectionViewportPosition(MessageBrowserMainPaneTreeWidget::SubjectColumn), 0,
        header->sectionSize(MessageBrowserMainPaneTreeWidget::SubjectColumn), list->viewport()->height()));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(list->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(subject));
    QToolTip::hideText();
}

// At the default size the body, what the editor is for, has most of the height; the chain it
// answers a little.
TEST_F(MessageWindows, MessageEditorGivesTheBodyTheRoom)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    openMessage(-41, *m_server.store().message(m_own.message_id()));
    MessageEditorView* editor = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<MessageEditorView*>(widget); found && !before.contains(widget))
            editor = found;
    }
    ASSERT_NE(editor, nullptr);
    m_opened << editor;
    editor->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->size(), QSize(800, 600));

    const QWidget* body = editor->findChild<QWidget*>(QStringLiteral("MessageEditor"));
    const QWidget* chain = editor->findChild<QWidget*>(QStringLiteral("MessageReaderPane"));
    ASSERT_TRUE(body && chain);
    const int lines = body->height() / QFontMetrics(body->font()).lineSpacing();
    EXPECT_GE(lines, 10) << body->height() << " pixels";
    EXPECT_GE(body->height(), 2 * chain->height());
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
        placed(console());
        activate(console());
    }

    // Opens a window and waits for the window system to show and place it: under a window manager
    // the place asked for is only a request, and the frame comes once the window is mapped.
    template <typename Window> Window* openPlaced(int opcode)
    {
        Window* window = open<Window>(opcode);
        if (window)
            placed(window);
        return window;
    }

    static void placed(QWidget* window)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, talvessa::test::scaledMs(5000)));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The frame's size is known once the window manager has reparented the window.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); },
                talvessa::test::scaledMs(2000)))
                << "the window manager framed no window";
            // Where it stands is known once the X server holds it where Qt believes it is.
            waitUntilPlaced(window);
        }
        QCoreApplication::processEvents();
    }

    static void expectInside(const QWidget* window)
    {
        EXPECT_TRUE(availableArea().contains(window->frameGeometry()))
            << window->frameGeometry().x() << ',' << window->frameGeometry().y() << ' '
            << window->frameGeometry().width() << 'x' << window->frameGeometry().height();
    }

    // The settings group of a window class's geometry on the screen of the test.
    static QString geometryGroup(const char* className)
    {
        const QSize area = availableArea().size();
        return QStringLiteral("%1/geometry/%2x%3/")
            .arg(QLatin1String(className))
            .arg(area.width())
            .arg(area.height());
    }

    // Ends the console and starts the client's bus anew, as a start of the program does: the new
    // console is restored from the stored geometry, which store() writes once the old console has
    // stored its own. It is shown and placed.
    ConsoleView* restartConsole(const std::function<void()>& store = {})
    {
        delete console();
        m_component.reset();
        if (store)
            store();
        const QWidgetList before = QApplication::topLevelWidgets();
        m_component = std::make_unique<ApplicationComponent>(nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && qobject_cast<ConsoleView*>(widget))
                m_console = qobject_cast<ConsoleView*>(widget);
        }
        if (console()) {
            console()->show();
            placed(console());
        }
        return console();
    }
};

TEST_F(WindowPlacement, ANewWindowOpensCascadedFromTheWindowThatOpenedIt)
{
    auto* browser = openPlaced<DocumentBrowserView>(-26);
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->pos(), console()->pos());
    EXPECT_GT(browser->pos().x(), console()->pos().x());
    EXPECT_GT(browser->pos().y(), console()->pos().y());
    expectInside(console());
    expectInside(browser);

    // Opened while the browser is active, the next window cascades from the browser.
    activate(browser);
    auto* messages = openPlaced<MessageBrowserView>(-29);
    ASSERT_NE(messages, nullptr);
    EXPECT_GT(messages->pos().x(), browser->pos().x());
    EXPECT_GT(messages->pos().y(), browser->pos().y());
    expectInside(messages);

    // A window opened again from the console does not land on the browser it opened first.
    activate(console());
    auto* second = openPlaced<DocumentBrowserView>(-26);
    ASSERT_NE(second, nullptr);
    for (const QWidget* other :
        {static_cast<QWidget*>(console()), static_cast<QWidget*>(browser), static_cast<QWidget*>(messages)})
        EXPECT_NE(second->pos(), other->pos());
    expectInside(second);
}

// A stored geometry that does not fit the screens there are now (a second monitor unplugged, a
// smaller screen, a place written by hand) is fitted into the available area of a screen: moved
// on, shrunk to it, never larger than it, its title bar and menu in sight. The first window of
// the program, the console, and a window opened from it.
TEST_F(WindowPlacement, AStoredGeometryIsFittedOntoAScreenThatIsThere)
{
    const QRect area = availableArea();
    const struct
    {
        const char* name;
        QPoint pos;
        QSize size;
        bool fits; // the size fits the screen and is kept
    } cases[] = {
        {"OffEveryScreen", QPoint(area.right() + 2400, area.bottom() + 2000), QSize(900, 700), true},
        {"PartlyOff", QPoint(area.right() - 400, area.bottom() - 300), QSize(900, 700), true},
        {"AboveAndLeftOfTheScreen", QPoint(area.left() - 500, area.top() - 300), QSize(900, 700), true},
        {"LargerThanTheScreen", QPoint(100, 80), QSize(5000, 4000), false},
        // Where a second screen stood, right of this one.
        {"OnAScreenThatWasRemoved", QPoint(area.right() + 100, area.top() + 120), QSize(900, 700), true},
    };
    const struct
    {
        const char* className;
        std::function<QWidget*(const std::function<void()>&)> open;
    } windows[] = {
        {"ConsoleView", [this](const std::function<void()>& store) { return restartConsole(store); }},
        {"DocumentBrowserView",
            [this](const std::function<void()>& store) {
                store();
                activate(console());
                return openPlaced<DocumentBrowserView>(-26);
            }},
    };
    for (const auto& w : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.className) + " " + c.name);
            QWidget* window = w.open([&] {
                Settings().setValue(geometryGroup(w.className) + QStringLiteral("pos"), c.pos);
                Settings().setValue(geometryGroup(w.className) + QStringLiteral("size"), c.size);
            });
            ASSERT_NE(window, nullptr);
            expectInside(window);
            EXPECT_LE(window->width(), area.width());
            EXPECT_LE(window->height(), area.height());
            if (c.fits) {
                EXPECT_EQ(window->size(), c.size);
            } else {
                EXPECT_LT(window->height(), c.size.height());
            }
            if (qobject_cast<DocumentBrowserView*>(window))
                delete window;
        }
    }
}

// An editor opened from the browser while the server is slow, its waiting dialog active, opens
// cascaded from the browser, inside the screen: not from the dialog.
TEST_F(WindowPlacement, AWindowOpenedDuringTheWaitCascadesFromTheWindowThatWaited)
{
    auto* browser = openPlaced<DocumentBrowserView>(-26);
    ASSERT_NE(browser, nullptr);
    // The step of a cascade, as the browser took it from the console.
    const QPoint step = browser->pos() - console()->pos();
    ASSERT_EQ(step.x(), step.y());
    ASSERT_GT(step.x(), 0);
    activate(browser);
    const int plan = m_server.store().documentNamed("Plan");
    ASSERT_NE(plan, 0);

    // The document's reply is held until the waiting dialog shows and is made active, as a window
    // manager makes a new dialog active.
    talvessa::test::ReplyGate gate;
    std::atomic<bool> held {false};
    m_server.setFrameHook([&gate, &held](talvessa::test::ReplyFrame& frame) {
        if (frame.header[5] == common::opcode::SelectDocument && !held.exchange(true))
            gate.hold();
    });
    QPoint dialogAt;
    ModalDriver driver;
    // No button: the dialog goes by itself once the exchange has ended.
    driver.next().run([&](QWidget* dialog) {
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        dialogAt = dialog->pos();
        gate.open();
    });
    const QWidgetList before = QApplication::topLevelWidgets();
    browser->openDocument(m_server.store().document(plan));
    // The document is read in the background: the waiting dialog comes over the browser and lets
    // the reply through; the editor opens once it arrived.
    const bool answered = driver.waitForAnswers(talvessa::test::scaledMs(10000));
    gate.open();
    settle();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(driver.verify());
    m_server.setFrameHook({});
    ASSERT_EQ(driver.titles(), QStringList {"Please Wait"});
    DocumentEditorView* editor = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DocumentEditorView*>(widget); found && !before.contains(widget))
            editor = found;
    }
    ASSERT_NE(editor, nullptr);
    m_opened << editor;
    placed(editor);
    EXPECT_NE(editor->pos(), dialogAt + step);
    EXPECT_EQ(editor->pos(), browser->pos() + step);
    expectInside(editor);
}

// A second session of the client on the same machine, started while the first runs, opens its
// windows clear of the first's: its console is not laid over the first's console, where a
// window without a stored place would open.
TEST_F(WindowPlacement, ASecondSessionsWindowsCascadeFromTheFirsts)
{
    // Both sessions open their console where the last console closed.
    const auto storeConsolePlace = [] {
        Settings().setValue(geometryGroup("ConsoleView") + QStringLiteral("pos"), QPoint(200, 150));
        Settings().setValue(geometryGroup("ConsoleView") + QStringLiteral("size"), QSize(900, 700));
        Settings().sync();
    };
    // This session's console goes while the first session starts.
    delete console();
    m_component.reset();
    storeConsolePlace();
    // The first session: the program itself, with the same settings store.
    const QString config = QDir::homePath() + QStringLiteral("/.qttest/config");
    talvessa::test::ChildProcess first(TALVESSA_CLIENT_PROGRAM, {},
        talvessa::test::ChildProcess::Options {{"XDG_CONFIG_HOME=" + config.toStdString()}, false, true, {}});
    ASSERT_TRUE(first.started()) << first.startError();
    const QString key = QStringLiteral("OpenWindows/%1").arg(first.pid());
    QList<QPoint> firstPlaces;
    ASSERT_TRUE(talvessa::test::waitUntil(
        [&] {
            firstPlaces.clear();
            for (const QVariant& place : Settings().value(key).toList())
                firstPlaces << place.toPoint();
            return !firstPlaces.isEmpty();
        },
        std::chrono::seconds(30)))
        << "the first session showed no window";

    ConsoleView* second = restartConsole(storeConsolePlace);
    ASSERT_NE(second, nullptr);
    const QPoint firstConsole = firstPlaces.first();
    EXPECT_EQ(firstConsole, QPoint(200, 150));
    const QPoint offset = second->pos() - firstConsole;
    EXPECT_NE(second->pos(), firstConsole);
    EXPECT_GT(offset.x(), 0);
    EXPECT_EQ(offset.x(), offset.y());
    expectInside(second);

    first.signal(SIGTERM);
    EXPECT_TRUE(first.waitForFinished());
}

// The same on a desktop of two screens side by side: a window stored on the second screen opens
// there as it was; one stored where no screen is comes onto one.
class WindowPlacementTwoScreens : public WindowPlacement
{
};

TEST_F(WindowPlacementTwoScreens, AStoredPlaceOnAScreenThatIsThereIsKept)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "run with the two-screen desktop (twoscreens.json)";
    const QRect right = screens.at(1)->availableGeometry();
    ASSERT_GE(right.left(), availableArea().right());
    const struct
    {
        const char* name;
        QPoint pos;
        bool kept;
    } cases[] = {
        {"OnTheSecondScreen", right.topLeft() + QPoint(100, 100), true},
        {"RightOfBothScreens", QPoint(right.right() + 500, right.top() + 100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleView* restarted = restartConsole([&] {
            Settings().setValue(geometryGroup("ConsoleView") + QStringLiteral("pos"), c.pos);
            Settings().setValue(geometryGroup("ConsoleView") + QStringLiteral("size"), QSize(900, 700));
        });
        ASSERT_NE(restarted, nullptr);
        EXPECT_EQ(restarted->size(), QSize(900, 700));
        if (c.kept) {
            EXPECT_EQ(restarted->pos(), c.pos);
        }
        bool onAScreen = false;
        for (const QScreen* screen : screens)
            onAScreen = onAScreen || screen->availableGeometry().contains(restarted->frameGeometry());
        EXPECT_TRUE(onAScreen) << restarted->frameGeometry().x() << ',' << restarted->frameGeometry().y();
    }
}

// A stored place written by hand as a point of no numbers ("@Point(abc def)", read by the store as
// 0, 0) is not used: every kind of window opens where it would without one, and says which, whole.
TEST_F(WindowPlacement, AStoredPlaceThatIsNoPointIsToldAndNotUsed)
{
    QFont large = QApplication::font();
    large.setPointSizeF(15);
    const FontScope scope(large);
    const QString garbage = QStringLiteral("@Point(abc def)");
    // The console (0) starts anew as with the program; a browser opens from the console.
    const auto open = [this](int opcode, const std::function<void()>& store) -> QWidget* {
        if (opcode == 0)
            return restartConsole(store);
        store();
        activate(console());
        return opcode == -26 ? static_cast<QWidget*>(openPlaced<DocumentBrowserView>(opcode))
                             : openPlaced<MessageBrowserView>(opcode);
    };
    const std::pair<const char*, int> windows[]
        = {{"ConsoleView", 0}, {"DocumentBrowserView", -26}, {"MessageBrowserView", -29}};
    for (const auto& kind : windows) {
        SCOPED_TRACE(kind.first);
        QWidget* plain = open(kind.second, [&] { Settings().remove(QString::fromLatin1(kind.first)); });
        ASSERT_NE(plain, nullptr);
        const QPoint defaultPlace = plain->pos();
        if (!qobject_cast<ConsoleView*>(plain))
            delete plain;
        QWidget* window = open(kind.second, [&] {
            ASSERT_TRUE(writeSettingByHand(geometryGroup(kind.first) + QStringLiteral("pos"), garbage));
        });
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->pos(), defaultPlace);
        expectInside(window);
        const auto* note = window->findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
        ASSERT_NE(note, nullptr) << "the window says nothing of the stored place";
        EXPECT_TRUE(note->isVisibleTo(window));
        EXPECT_TRUE(note->text().contains(QStringLiteral("position of this window \u201c") + garbage))
            << note->text().toStdString();
        EXPECT_EQ(note->toolTip(), note->text());
        // Whole, at a large font in a window of the least width.
        EXPECT_EQ(unfitTexts(note->parentWidget()), QStringList());
        if (!qobject_cast<ConsoleView*>(window))
            delete window;
    }
}

TEST_F(WindowPlacement, AStoredPlaceWinsUnlessAnotherWindowStandsThere)
{
    const QSize area = availableArea().size();
    const QString group
        = QStringLiteral("DocumentBrowserView/geometry/%1x%2/").arg(area.width()).arg(area.height());
    Settings().setValue(group + QStringLiteral("pos"), QPoint(300, 200));
    Settings().setValue(group + QStringLiteral("size"), QSize(820, 610));

    auto* browser = openPlaced<DocumentBrowserView>(-26);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->pos(), QPoint(300, 200));
    EXPECT_EQ(browser->size(), QSize(820, 610));

    auto* second = openPlaced<DocumentBrowserView>(-26);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->pos(), QPoint(300, 200));
    EXPECT_EQ(second->size(), QSize(820, 610));
    expectInside(second);
}

} // namespace

} // namespace talvessa::test
