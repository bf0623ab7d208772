// The lists of the keys the user holds: opened by their managers, filled by a direct exchange,
// refreshed on demand, and opening a key's document or folder through the key openers.

#include "keystestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/keys/keytreeitemdata.h"
#include "gui/itemdata.h"
#include "network/exchangeflight.h"

#include "client/component/buscodes.h"

#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "network/messagedispatcher.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"
#include "sqlstate.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using keystest::documentKey;
using keystest::folderKey;
using keystest::KeysFixture;
using keystest::user;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace {

class HeldKeysFixture : public KeysFixture
{
protected:
    HeldKeysFixture()
    {
        const qelt::data::User me = m_owner;
        setDocumentKeys({documentKey(5, me, "Budget"), documentKey(6, user(40, "Else", "Ed"), "Not mine"),
            documentKey(7, me, "Minutes")});
        setFolderKeys({folderKey(8, me, "Archive"), folderKey(9, user(40, "Else", "Ed"))});
    }

    template <typename Window> Window* openList(int opcode)
    {
        const QList<Window*> before = windows<Window>();
        send(opcode, 1, std::string());
        talvessa::test::settle();
        for (Window* window : windows<Window>()) {
            if (!before.contains(window))
                return window;
        }
        return nullptr;
    }

    static QTreeWidget* tree(QWidget* window) { return window->findChild<QTreeWidget*>(); }

    static QAction* action(QWidget* window, const char* name)
    {
        return window->findChild<QAction*>(QLatin1String(name));
    }

    // Wednesday 2026-06-17 12:00:00 UTC.
    talvessa::test::PinnedKeyClock m_clock {
        boost::posix_time::ptime(boost::gregorian::date(2026, 6, 17), boost::posix_time::hours(12)),
        boost::gregorian::date(2026, 6, 17)};
    talvessa::test::KeyClockScope m_clockInstalled {m_clock};
};

} // namespace

TEST_F(HeldKeysFixture, EveryRequestOpensAListOfTheUsersDocumentKeys)
{
    DocumentKeysView* first = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(first, nullptr);
    DocumentKeysView* second = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    EXPECT_EQ(windows<DocumentKeysView>().size(), 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("My Document Keyring [127.0.0.1]"));
    EXPECT_EQ(keystest::topLevelTexts(tree(first), 1), QStringList({"Budget", "Minutes"}));

    // The exchange asks for the logged-on user's keys with the list's tag.
    const auto requests = m_server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().majorOpcode, common::opcode::SelectDocumentKey);
    EXPECT_EQ(requests.front().minorOpcode, common::tag::DocumentKeys);
    qelt::data::SelectDocumentKeyRequest select;
    ASSERT_TRUE(select.ParseFromString(requests.front().payload));
    EXPECT_EQ(select.document_key_user_id(), m_owner.user_id());
    EXPECT_FALSE(select.has_document_key_document_id());

    // A key the store gained without a write of this client shows after Refresh.
    m_store->addDocumentKey(documentKey(10, m_owner, "Later"));
    EXPECT_EQ(tree(first)->topLevelItemCount(), 2);
    action(first, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(keystest::topLevelTexts(tree(first), 1), QStringList({"Budget", "Minutes", "Later"}));
    EXPECT_EQ(tree(second)->topLevelItemCount(), 2);
}

TEST_F(HeldKeysFixture, MenusOfTheFolderKeyList)
{
    FolderKeysView* list = openList<FolderKeysView>(bus::OpenFolderKeysRequest);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("My Folder Keyring [127.0.0.1]"));
    const QList<QAction*> bar = list->menuBar()->actions();
    EXPECT_EQ(
        keystest::visibleTexts(bar[0]->menu()->actions()), QStringList({"Open Folder...", "|", "Close"}));
    EXPECT_FALSE(bar[1]->isVisible());
    EXPECT_EQ(keystest::visibleTexts(bar[2]->menu()->actions()),
        QStringList({"Refresh", "|", "View Months", "View Days", "|", "View Permissions"}));
    EXPECT_FALSE(bar[3]->isVisible());
    EXPECT_EQ(
        keystest::visibleTexts(list->findChild<QToolBar*>(QStringLiteral("StandardToolBar"))->actions()),
        QStringList({"Open Folder...", "|", "Refresh", "|", "View Months", "View Days", "View Permissions"}));
    EXPECT_EQ(action(list, "ViewDays")->statusTip(),
        QStringLiteral("View the days of the week on which the folder keys are active."));
    EXPECT_EQ(keystest::topLevelTexts(tree(list), 1), QStringList({"Archive"}));
}

TEST_F(HeldKeysFixture, OnlyKeyRowsCanBeSelectedAndRefreshClosesTheGroups)
{
    DocumentKeysView* list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem* row = tree(list)->topLevelItem(0);
    EXPECT_EQ(row->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(row->child(1)->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(row->child(1)->child(0)->flags(), Qt::ItemIsEnabled);

    action(list, "ViewDays")->trigger();
    EXPECT_TRUE(action(list, "ViewDays")->isChecked());
    EXPECT_TRUE(tree(list)->topLevelItem(0)->child(1)->isExpanded());
    action(list, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_FALSE(action(list, "ViewDays")->isChecked());
    EXPECT_FALSE(tree(list)->topLevelItem(0)->isExpanded());
}

TEST_F(HeldKeysFixture, ARefreshedListShowsItsLastKeyWithTheColumnsFitted)
{
    // More keys than the window shows, the longest document name far from the last row.
    std::vector<qelt::data::DocumentKey> keys;
    for (int i = 0; i < 80; ++i) {
        const std::string name
            = i == 7 ? "Minutes of the annual general meeting" : "Document " + std::to_string(i);
        keys.push_back(documentKey(100 + i, m_owner, name));
    }
    setDocumentKeys(keys);
    DocumentKeysView* list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    QTreeWidget* rows = tree(list);
    ASSERT_EQ(rows->topLevelItemCount(), 80);
    QCoreApplication::processEvents();
    keystest::expectFittedAndShown(rows, rows->topLevelItem(79));

    // Refresh drops the selection and shows the last key again.
    rows->setCurrentItem(rows->topLevelItem(3));
    rows->scrollToTop();
    action(list, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(rows->currentItem(), nullptr);
    EXPECT_TRUE(rows->selectedItems().isEmpty());
    ASSERT_EQ(rows->topLevelItemCount(), 80);
    QCoreApplication::processEvents();
    keystest::expectFittedAndShown(rows, rows->topLevelItem(79));
}

// A long list refreshed while its listing still goes in shows only the keys of the last refresh;
// closed while its rows are still listed (and those of the listing before freed), the window goes
// at once and nothing of its listing goes in after.
TEST_F(HeldKeysFixture, ALongListRefreshedOrClosedMidwayKeepsNothingOfTheListingBefore)
{
    constexpr int Keys = 3000;
    const auto keysNamed = [this](const std::string& prefix) {
        std::vector<qelt::data::DocumentKey> keys;
        for (int i = 0; i < Keys; ++i)
            keys.push_back(documentKey(1000 + i, m_owner, prefix + std::to_string(i)));
        return keys;
    };
    const auto names = [](const QString& prefix) {
        QStringList texts;
        for (int i = 0; i < Keys; ++i)
            texts << prefix + QString::number(i);
        return texts;
    };
    setDocumentKeys(keysNamed("First "));
    QPointer<DocumentKeysView> list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    QPointer<QTreeWidget> rows = tree(list);
    ASSERT_EQ(rows->topLevelItemCount(), Keys);
    // Refreshed, until the refresh's first keys are in and the rest still to come.
    const auto refreshedMidway = [&](const char* prefix) {
        setDocumentKeys(keysNamed(prefix));
        action(list, "Refresh")->trigger();
        return talvessa::test::waitUntil([&] {
            return ExchangeFlight::inFlight() == 0 && rows->topLevelItemCount() > 0
                && rows->topLevelItemCount() < Keys;
        });
    };

    ASSERT_TRUE(refreshedMidway("Second "));
    setDocumentKeys(keysNamed("Third "));
    action(list, "Refresh")->trigger();
    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_EQ(keystest::topLevelTexts(rows, 1), names(QStringLiteral("Third ")));

    ASSERT_TRUE(refreshedMidway("Fourth "));
    bool keyAfterClose = false;
    QObject heard;
    QObject::connect(
        rows->model(), &QAbstractItemModel::rowsInserted, &heard, [&keyAfterClose] { keyAfterClose = true; });
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(talvessa::test::waitUntil([&rows] { return rows.isNull(); }));
    EXPECT_FALSE(keyAfterClose);
}

// A list that could not be read never passes for the truth: it says so in its status bar, where a
// status tip does not wipe it out, and a Refresh that failed keeps the rows read before. Nothing
// asks the user to answer a box.
TEST_F(HeldKeysFixture, AListThatCouldNotBeReadSaysSoAndKeepsWhatItShowed)
{
    talvessa::test::TimeoutScope timeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(500));
    const QString notListed = QStringLiteral("Your keys could not be read from the server.");
    const QString notRefreshed = QStringLiteral(
        "Your keys could not be read again from the server; the list shows them as they were last read.");
    const QString noReply = QStringLiteral("No reply was received from the server.");
    const QString notAllowed = QStringLiteral("You are not allowed to do this.");
    const unsigned short port = m_server.port();
    auto state = [](QWidget* list) {
        auto* label = list->findChild<QLabel*>(QStringLiteral("listState"));
        return label ? label->text() : QStringLiteral("(no state label)");
    };
    ModalDriver driver;

    // Opened with the server gone, and opened while the server refuses the select.
    MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
    DocumentKeysView* documents = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(tree(documents)->topLevelItemCount(), 0);
    EXPECT_EQ(state(documents), notListed + ' ' + noReply);
    MessageDispatcher::setServerPort(port);
    m_server.refuseNext(common::opcode::SelectFolderKey, *common::sqlstate::pack("42501"));
    FolderKeysView* folders = openList<FolderKeysView>(bus::OpenFolderKeysRequest);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(tree(folders)->topLevelItemCount(), 0);
    EXPECT_EQ(state(folders), notListed + ' ' + notAllowed);

    // Once read, the lists say nothing more.
    action(documents, "Refresh")->trigger();
    talvessa::test::settle();
    action(folders, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(keystest::topLevelTexts(tree(documents), 1), QStringList({"Budget", "Minutes"}));
    EXPECT_EQ(keystest::topLevelTexts(tree(folders), 1), QStringList({"Archive"}));
    EXPECT_EQ(state(documents), QString());
    EXPECT_EQ(state(folders), QString());

    // A Refresh with the server gone, or refused, keeps the keys shown and says they may be stale.
    MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
    action(documents, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(keystest::topLevelTexts(tree(documents), 1), QStringList({"Budget", "Minutes"}));
    EXPECT_EQ(state(documents), notRefreshed + ' ' + noReply);
    MessageDispatcher::setServerPort(port);
    m_server.refuseNext(common::opcode::SelectFolderKey, *common::sqlstate::pack("42501"));
    action(folders, "Refresh")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(keystest::topLevelTexts(tree(folders), 1), QStringList({"Archive"}));
    EXPECT_EQ(state(folders), notRefreshed + ' ' + notAllowed);

    // The rows kept are still the keys' rows: only they can be selected.
    EXPECT_EQ(tree(documents)->topLevelItem(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_TRUE(driver.seen().empty());
}

TEST_F(HeldKeysFixture, OpenDocumentGoesThroughTheKeyOpener)
{
    qelt::data::DocumentKey budget = m_store->documentKeys()[0];
    budget.set_document_key_properties(1); // never opened
    m_store->addDocumentKey(budget);
    DocumentKeysView* list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    m_server.clearRequests();

    // Nothing current (the list may have made its first key current as it took the focus):
    // Open has nothing to open, and is off.
    tree(list)->setCurrentItem(nullptr);
    EXPECT_FALSE(action(list, "OpenDocument")->isEnabled());
    action(list, "OpenDocument")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(m_server.requests().size(), 0u);

    // The Months row stands for its key.
    tree(list)->setCurrentItem(tree(list)->topLevelItem(0)->child(2));
    action(list, "OpenDocument")->trigger();
    talvessa::test::settle();
    const auto requests = m_server.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].majorOpcode, common::opcode::SelectDocumentKey);
    EXPECT_EQ(requests[0].minorOpcode, common::tag::OpenDocument);
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].document_key().document_key_properties(), 0);

    // A key not active this month is refused with the opener's warning.
    m_clock.m_day = boost::gregorian::date(2026, 3, 18);
    qelt::data::DocumentKey minutes = m_store->documentKeys()[2];
    minutes.mutable_document_key_security_descriptor()->set_active(((1 << 20) - 1) & ~(1 << 3));
    m_store->addDocumentKey(minutes);
    action(list, "Refresh")->trigger();
    talvessa::test::settle();
    tree(list)->setCurrentItem(tree(list)->topLevelItem(1));
    m_server.clearRequests();
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(list, "OpenDocument")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Key not active this month."));
    EXPECT_EQ(m_server.requests().size(), 0u);
}

TEST_F(HeldKeysFixture, OpenFolderOpensANewBrowserOnTheKeysFolder)
{
    FolderKeysView* list = openList<FolderKeysView>(bus::OpenFolderKeysRequest);
    ASSERT_NE(list, nullptr);
    tree(list)->setCurrentItem(tree(list)->topLevelItem(0));
    // The new browser checks the key again; whatever it asks for is not this list's concern.
    ModalDriver driver(2000);
    const QList<DocumentBrowserView*> browsers
        = openedBy<DocumentBrowserView>([&] { action(list, "OpenFolder")->trigger(); });
    talvessa::test::settle();
    ASSERT_EQ(browsers.size(), 1);
    QListWidgetItem* shortcut = browsers.first()->sidePane()->item(2);
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(
        shortcut->data(FolderKeyRole).value<qelt::data::FolderKey>().folder_key_folder().folder_id(), 8);
    driver.verify();
}

namespace {

// How the user opens a key from its row rather than by the Open action.
struct RowGesture
{
    const char* name;
    int row; // the key's row, or its Permissions row (0) below it
    bool child;
    std::function<void(QTreeWidget*, QTreeWidgetItem*)> gesture;
};

void pressKey(QTreeWidget* tree, QTreeWidgetItem* item, Qt::Key key)
{
    tree->setFocus(Qt::TabFocusReason);
    tree->setCurrentItem(item);
    QTest::keyClick(tree, key);
}

const RowGesture rowGestures[] = {
    {"ReturnOnTheKeyRow", 0, false,
        [](QTreeWidget* tree, QTreeWidgetItem* item) { pressKey(tree, item, Qt::Key_Return); }},
    {"EnterOnTheKeyRow", 0, false,
        [](QTreeWidget* tree, QTreeWidgetItem* item) { pressKey(tree, item, Qt::Key_Enter); }},
    {"ReturnOnARowBelowTheKey", 0, true,
        [](QTreeWidget* tree, QTreeWidgetItem* item) { pressKey(tree, item, Qt::Key_Return); }},
    {"DoubleClickOnTheKeyRow", 0, false,
        [](QTreeWidget* tree, QTreeWidgetItem* item) {
            const QPoint at = tree->visualItemRect(item).center();
            // A double click comes after the click that made the row current.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }},
};

} // namespace

// A key opens from its row as by the Open action: Enter (on the key's row or a row below it)
// and a double click on it. Open is offered only while a row of a key is current.
TEST_F(HeldKeysFixture, AKeyRowOpensByEnterOrADoubleClick)
{
    for (const RowGesture& c : rowGestures) {
        for (const bool documents : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (documents ? ", document keys" : ", folder keys"));
            QWidget* list = documents
                ? static_cast<QWidget*>(openList<DocumentKeysView>(bus::OpenDocumentKeysRequest))
                : static_cast<QWidget*>(openList<FolderKeysView>(bus::OpenFolderKeysRequest));
            ASSERT_NE(list, nullptr);
            list->show();
            QApplication::setActiveWindow(list);
            QTreeWidget* keys = tree(list);
            QAction* open = action(list, documents ? "OpenDocument" : "OpenFolder");
            keys->setCurrentItem(nullptr);
            EXPECT_FALSE(open->isEnabled());
            QTreeWidgetItem* item = keys->topLevelItem(c.row);
            ASSERT_NE(item, nullptr);
            if (c.child) {
                item->setExpanded(true);
                item = item->child(0);
            }
            m_server.clearRequests();
            m_bus.clear();
            // The new browser of a folder checks its key again; that is not the list's concern.
            ModalDriver driver(2000);
            const QList<DocumentBrowserView*> browsers
                = openedBy<DocumentBrowserView>([&] { c.gesture(keys, item); });
            talvessa::test::settle();
            EXPECT_TRUE(open->isEnabled());
            if (documents) {
                const auto selects = received(common::opcode::SelectDocumentKey);
                ASSERT_GE(selects.size(), 1u);
                EXPECT_EQ(selects[0].first, common::tag::OpenDocument);
            } else {
                EXPECT_EQ(browsers.size(), 1);
            }
            driver.verify();
            for (DocumentEditorView* editor : windows<DocumentEditorView>())
                delete editor;
            qDeleteAll(browsers);
            delete list;
        }
    }
}

namespace {

// What the server answers to the list's request for the key's document.
enum class ServerAnswer { Opens, KeyRefused, DocumentRefused, DocumentGone };

struct OpenCase
{
    const char* name;
    ServerAnswer answer;
    const char* why; // the reason the list's box gives; none when the document opens
};

const OpenCase openCases[] = {
    {"Opens", ServerAnswer::Opens, nullptr},
    {"KeyRefused", ServerAnswer::KeyRefused, "You are not allowed to do this."},
    {"DocumentRefused", ServerAnswer::DocumentRefused,
        "The server refused the request: proto parse from string error (error 9, 2)."},
    {"DocumentGone", ServerAnswer::DocumentGone, "It no longer exists."},
};

class HeldKeyOpenTest : public HeldKeysFixture, public ::testing::WithParamInterface<OpenCase>
{ };

std::string openCaseName(const ::testing::TestParamInfo<OpenCase>& info)
{
    return info.param.name;
}

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

// Opening a key never opened before from "My Document Keyring": the key's "never opened" mark is
// cleared only once the document opened; whatever the server answered instead is told once, in
// the list's window, and the mark stays.
TEST_P(HeldKeyOpenTest, TheNeverOpenedMarkGoesOnlyOnceTheDocumentOpened)
{
    const OpenCase& c = GetParam();
    qelt::data::DocumentKey budget = m_store->documentKeys()[0];
    budget.set_document_key_properties(1); // never opened
    m_store->addDocumentKey(budget);
    DocumentKeysView* list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    tree(list)->setCurrentItem(tree(list)->topLevelItem(0));
    switch (c.answer) {
    case ServerAnswer::Opens:
        break;
    case ServerAnswer::KeyRefused:
        m_server.refuseNext(common::opcode::SelectDocumentKey, *common::sqlstate::pack("42501"));
        break;
    case ServerAnswer::DocumentRefused:
        m_server.scriptNext(common::opcode::SelectDocumentKey, ServerReply::error(9, 2));
        break;
    case ServerAnswer::DocumentGone:
        m_server.scriptNext(common::opcode::SelectDocumentKey,
            ServerReply::ok(qelt::data::SelectDocumentKeyReply().SerializeAsString()));
        break;
    }
    m_server.clearRequests();
    const QList<DocumentEditorView*> editorsBefore = windows<DocumentEditorView>();

    ModalDriver driver;
    if (c.why)
        driver.next().press(QDialogButtonBox::Ok);
    action(list, "OpenDocument")->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());

    const bool opens = c.answer == ServerAnswer::Opens;
    EXPECT_EQ(windows<DocumentEditorView>().size(), editorsBefore.size() + (opens ? 1 : 0));
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), opens ? 1 : 0);
    int properties = -1;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_document().document_id() == 5 && key.document_key_user().user_id() == m_owner.user_id())
            properties = key.document_key_properties();
    }
    EXPECT_EQ(properties, opens ? 0 : 1);
    if (opens) {
        EXPECT_TRUE(driver.seen().empty());
        return;
    }
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].window, list);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The document 'Budget' could not be opened."));
    EXPECT_EQ(driver.seen()[0].informativeText, QString::fromLatin1(c.why));
}

INSTANTIATE_TEST_SUITE_P(Answers, HeldKeyOpenTest, ::testing::ValuesIn(openCases), openCaseName);

// The list's request for a key's document waits behind another exchange, whose reply the server
// holds: the opener has returned by the time the refusal comes, and the list tells it then, once,
// over itself; the key keeps its "never opened" mark.
TEST_F(HeldKeysFixture, AnOpenThatWaitedBehindAnotherExchangeIsToldWhenItsReplyComes)
{
    qelt::data::DocumentKey budget = m_store->documentKeys()[0];
    budget.set_document_key_properties(1);
    m_store->addDocumentKey(budget);
    DocumentKeysView* list = openList<DocumentKeysView>(bus::OpenDocumentKeysRequest);
    ASSERT_NE(list, nullptr);
    tree(list)->setCurrentItem(tree(list)->topLevelItem(0));
    m_server.refuseNext(common::opcode::SelectDocumentKey, *common::sqlstate::pack("42501"));
    constexpr std::size_t MajorOpcodeField = 5;
    talvessa::test::ReplyGate gate;
    m_server.setFrameHook([&gate](talvessa::test::ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == common::opcode::SelectUserGroup)
            gate.hold();
    });
    m_server.clearRequests();

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    // Inside the wait for the other exchange: the open is held behind it, then the server answers.
    QTimer::singleShot(0, list, [&] {
        action(list, "OpenDocument")->trigger();
        EXPECT_TRUE(driver.seen().empty());
        gate.open();
    });
    qelt::data::SelectUserGroupRequest groups;
    groups.set_user_group_user_id(m_owner.user_id());
    send(common::opcode::SelectUserGroup, 1, groups.SerializeAsString());
    talvessa::test::waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    m_server.setFrameHook({});

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].window, list);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The document 'Budget' could not be opened."));
    EXPECT_EQ(driver.seen()[0].informativeText, QStringLiteral("You are not allowed to do this."));
    EXPECT_EQ(receivedCount(common::opcode::SelectDocumentKey), 1);
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 0);
    EXPECT_EQ(m_store->documentKeys()[0].document_key_properties(), 1);
}
