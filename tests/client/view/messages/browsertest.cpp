#include "messagesfixture.h"

#include "client/view/messages/messagebrowseroptionsdialog.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "core/proxy/messageflags.h"
#include "gui/settings.h"
#include "gui/editor/textreader.h"
#include "gui/linguist.h"
#include "gui/window/directexchange.h"
#include "gui/window/panenotice.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/records/messages.h"
#include "support/waituntil.h"

#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "sqlstate.h"
#include "tag.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidgetItem>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace messagestest {
namespace {

using Pane = MessageBrowserMainPaneTreeWidget;

class BrowserTest : public MessagesFixture
{
protected:
    static qelt::data::Message editedMessage(QTreeWidgetItem* item)
    {
        return item->data(0, Pane::EditedMessageRole).value<qelt::data::Message>();
    }

    // The row is expanded as a click on its arrow would: its entries are made then.
    static QTreeWidgetItem* permissionEntry(QTreeWidgetItem* row, int index)
    {
        row->treeWidget()->expandItem(row);
        return row->child(0)->child(index);
    }

    // A browser on the root whose row "Plans" has its second permission ticked by a click, unsaved;
    // that row.
    QTreeWidgetItem* plansWithAPermissionTicked(MessageBrowserView* browser)
    {
        action(browser, "ViewPermissions")->trigger();
        settle();
        QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
        permissionEntry(plans, 1)->setCheckState(0, Qt::Checked);
        settle();
        click(mainPane(browser), permissionEntry(plans, 1));
        return plans;
    }

    // The messages of the windows open on them: the editors (-41) or the readers (-43).
    std::vector<qelt::data::Message> opened(int opcode) const
    {
        std::vector<qelt::data::Message> messages;
        if (opcode == common::opcode::OpenMessageEditor) {
            for (const MessageEditorView* editor : windows<MessageEditorView>())
                messages.push_back(editor->getMessage());
        } else {
            for (const MessageReaderView* reader : windows<MessageReaderView>())
                messages.push_back(reader->getMessage());
        }
        return messages;
    }

    // A browser on the root, shown and active, as the user has it in front of him.
    MessageBrowserView* openActiveBrowserOnRoot()
    {
        MessageBrowserView* browser = openBrowserOnRoot();
        if (browser) {
            browser->show();
            browser->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
        }
        return browser;
    }

    // Closes a window the browser opened, and comes back to the browser as the window manager
    // brings it back; true once the browser is active again.
    static bool closeAndComeBack(QWidget* opened, MessageBrowserView* browser)
    {
        opened->activateWindow();
        opened->close();
        settle();
        browser->activateWindow();
        return QTest::qWaitForWindowActive(browser);
    }

    // The chain pane of an editor or a reader.
    static QString chainText(const QWidget* window)
    {
        const auto* pane = window->findChild<const TextReader*>(QStringLiteral("MessageReaderPane"));
        return pane ? pane->toPlainText() : QString();
    }
};

TEST_F(BrowserTest, EveryOpenRequestOpensOneMoreBrowserInItsStartMode)
{
    MessageBrowserView* first = openBrowser();
    MessageBrowserView* second = openBrowser();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(windows<MessageBrowserView>().size(), 2);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Message Browser [127.0.0.1]"));
    EXPECT_EQ(modeName(first), "modeStart");
    EXPECT_EQ(enabledActions(first), QStringList({"Refresh", "ViewPermissions"}));
    EXPECT_EQ(folderNames(first), QStringList());
    EXPECT_EQ(sidePane(first)->getRootItem()->text(0), QStringLiteral("Messages"));
}

TEST_F(BrowserTest, LoadingTheRootListsTheFoldersUnderItAndTheMessagesTheOptionAsksFor)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        QStringList subjects;
        bool restricted;
    };
    const Case cases[] = {
        {"no option stored", QVariant(), {"Lunch", "Budget", "Memo", "Plans"}, false},
        {"all messages", 0, {"Lunch", "Budget", "Memo", "Plans"}, false},
        {"messages in no folder", 1, {"Lunch", "Plans"}, true},
        {"an unknown value", 7, {"Lunch", "Budget", "Memo", "Plans"}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Settings settings;
        if (testCase.stored.isValid())
            settings.setValue(QStringLiteral("MessageBrowser/Options/ActivationMode"), testCase.stored);
        else
            settings.remove(QStringLiteral("MessageBrowser/Options/ActivationMode"));
        m_server.clearRequests();
        MessageBrowserView* browser = openBrowserOnRoot();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(folderNames(browser), QStringList({"Work", "Private"}));
        EXPECT_EQ(subjects(browser), testCase.subjects);
        // The keyboard came to the list, to its top row, which is chosen: what acts on a message
        // acts on it.
        ASSERT_EQ(QApplication::focusWidget(), mainPane(browser));
        EXPECT_EQ(
            mainPane(browser)->selectedItems(), QList<QTreeWidgetItem*> {mainPane(browser)->topLevelItem(0)});
        EXPECT_EQ(modeName(browser), "modeMessagesSaved");
        EXPECT_EQ(enabledActions(browser),
            QStringList({"NewMessageFolder", "NewMessage", "EditMessage", "DeleteMessage", "SearchMessages",
                "Refresh", "ViewPermissions"}));

        const auto own = received<qelt::data::SelectMessageRequest>(common::opcode::SelectMessage);
        // The other selects of recipients fill the rows' To column.
        std::vector<qelt::data::SelectMessageUserRequest> copies;
        for (const auto& select :
            received<qelt::data::SelectMessageUserRequest>(common::opcode::SelectMessageUser)) {
            if (!select.has_message_user_message_id())
                copies.push_back(select);
        }
        ASSERT_FALSE(own.empty());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(own.front().message_user_id(), Self);
        EXPECT_EQ(own.front().has_message_folder_id(), testCase.restricted);
        EXPECT_EQ(copies.front().message_user_user_id(), Self);
        EXPECT_EQ(copies.front().has_message_user_message_folder_id(), testCase.restricted);
        delete browser;
    }
}

TEST_F(BrowserTest, LoadingAFolderListsItsMessagesInThatBrowserOnly)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    clickFolder(first, QStringLiteral("Work"));
    EXPECT_EQ(subjects(first), QStringList({"Budget", "Memo"}));
    EXPECT_EQ(subjects(second), QStringList({"Lunch", "Budget", "Memo", "Plans"}));
    EXPECT_EQ(modeName(first), "modeMessageFolderSelected");
    EXPECT_EQ(enabledActions(first),
        QStringList({"NewMessageFolder", "NewMessage", "EditMessageFolder", "DeleteMessageFolder",
            "SearchMessages", "Refresh", "ViewPermissions"}));
}

TEST_F(BrowserTest, RowsShowRecipientsSenderAndUnreadStateAndLetOnlyTheAuthorChangePermissions)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
    QTreeWidgetItem* memo = row(browser, QStringLiteral("Memo"));
    ASSERT_TRUE(plans && lunch && memo);

    EXPECT_EQ(plans->text(Pane::ToColumn), QStringLiteral("Archer, Ann Beth"));
    EXPECT_EQ(plans->text(Pane::FromColumn), QStringLiteral("Last, First Middle"));
    EXPECT_EQ(lunch->text(Pane::ToColumn), QStringLiteral("Last, First Middle"));
    EXPECT_EQ(lunch->text(Pane::FromColumn), QStringLiteral("Archer, Ann Beth"));

    EXPECT_EQ(lunch->font(Pane::SubjectColumn).weight(), QFont::Bold);
    EXPECT_EQ(lunch->font(Pane::ModifiedColumn).weight(), QFont::Bold);
    EXPECT_NE(memo->font(Pane::SubjectColumn).weight(), QFont::Bold);
    EXPECT_NE(plans->font(Pane::SubjectColumn).weight(), QFont::Bold);

    // Permissions 0x381 and 0x701: view, search, reply, reply all; view, reply, reply all, forward.
    const Qt::CheckState plansStates[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked,
        Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked, Qt::Unchecked};
    const Qt::CheckState lunchStates[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked,
        Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Checked, Qt::Checked};
    for (QTreeWidgetItem* listed : {plans, lunch})
        mainPane(browser)->expandItem(listed);
    ASSERT_EQ(plans->child(0)->childCount(), 9);
    EXPECT_EQ(plans->child(0)->text(0), QStringLiteral("Permissions"));
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(permissionEntry(plans, index)->checkState(0), plansStates[index]);
        EXPECT_EQ(permissionEntry(lunch, index)->checkState(0), lunchStates[index]);
        EXPECT_TRUE(permissionEntry(plans, index)->flags() & Qt::ItemIsEnabled);
        EXPECT_FALSE(permissionEntry(lunch, index)->flags() & Qt::ItemIsEnabled);
    }
    EXPECT_TRUE(plans->child(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(lunch->child(0)->flags() & Qt::ItemIsEnabled);
}

// Sorting sorts the messages only: a message's permission entries keep their order under it,
// whatever column the list is sorted by and in which order.
TEST_F(BrowserTest, SortingKeepsThePermissionEntriesInTheirOrder)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    ASSERT_TRUE(plans);
    mainPane(browser)->expandItem(plans);
    const auto entryTexts = [plans] {
        QStringList texts;
        QTreeWidgetItem* node = plans->child(0);
        for (int index = 0; node && index < node->childCount(); ++index)
            texts << node->child(index)->text(0);
        return texts;
    };
    const QStringList before = entryTexts();
    ASSERT_EQ(before.size(), 9);
    for (const int column : {int(Pane::ToColumn), int(Pane::SubjectColumn)}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(
                std::to_string(column) + (order == Qt::AscendingOrder ? " ascending" : " descending"));
            mainPane(browser)->sortByColumn(column, order);
            EXPECT_EQ(plans->child(0)->text(0), QStringLiteral("Permissions"));
            EXPECT_EQ(entryTexts(), before);
        }
    }
}

// A row's permission entries are made when the row is first expanded, however the user expands
// it, and show the row's message as it is then: a word the server gave after the listing
// included. Until then the row holds no entries, and shows all the same that it expands.
TEST_F(BrowserTest, ARowGetsItsPermissionEntriesWhenItIsFirstExpanded)
{
    struct Case
    {
        const char* name;
        std::function<void(MessageBrowserView*, QTreeWidgetItem*)> expand;
        bool entriesShown; // the "Permissions" node is expanded too
    };
    const auto keyOnRow = [](Qt::Key key) {
        return [key](MessageBrowserView* browser, QTreeWidgetItem* plans) {
            Pane* pane = mainPane(browser);
            pane->setFocus();
            pane->setCurrentItem(plans);
            QTest::keyClick(pane, key);
        };
    };
    const Case cases[] = {
        {"the Right arrow", keyOnRow(Qt::Key_Right), false},
        {"the asterisk", keyOnRow(Qt::Key_Asterisk), true},
        {"a click on the row's arrow",
            [](MessageBrowserView* browser, QTreeWidgetItem* plans) {
                Pane* pane = mainPane(browser);
                const QRect rect = pane->visualItemRect(plans);
                QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(rect.left() - pane->indentation() / 2, rect.center().y()));
            },
            false},
        {"View Permissions",
            [](MessageBrowserView* browser, QTreeWidgetItem*) { action(browser, "ViewPermissions")->trigger(); },
            true},
    };
    // Listed with 0x381; the server's word since: view, print, search and reply (0x1C1).
    constexpr int Since = 0x1C1;
    // The bit of each entry, in their order: View, CopyToClipboard, ExportToTextFile,
    // ExportToPdfFile, Print, Search, Reply, ReplyAll, Forward.
    constexpr int EntryBits[] = {0, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MessageBrowserView* browser = openBrowserOnRoot();
        ASSERT_NE(browser, nullptr);
        browser->show();
        Pane* pane = mainPane(browser);
        QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
        ASSERT_NE(plans, nullptr);
        EXPECT_EQ(plans->childCount(), 0);
        EXPECT_TRUE(pane->model()->hasChildren(pane->indexFromItem(plans)));
        qelt::data::Message stored = *m_store->message(Plans);
        stored.mutable_message_security_descriptor()->set_permissions(Since);
        pane->showStoredMessage(stored);
        settle();

        testCase.expand(browser, plans);
        EXPECT_TRUE(plans->isExpanded());
        ASSERT_EQ(plans->childCount(), 1);
        const QTreeWidgetItem* node = plans->child(0);
        EXPECT_EQ(node->text(0), QStringLiteral("Permissions"));
        EXPECT_EQ(node->isExpanded(), testCase.entriesShown);
        ASSERT_EQ(node->childCount(), 9);
        for (int index = 0; index < node->childCount(); ++index) {
            SCOPED_TRACE(index);
            const Qt::CheckState shown = node->child(index)->checkState(0);
            EXPECT_EQ(shown, (Since & (1 << EntryBits[index])) ? Qt::Checked : Qt::Unchecked);
            EXPECT_TRUE(node->child(index)->flags() & Qt::ItemIsEnabled);
        }
        // Expanded again, the row keeps the entries it has.
        pane->collapseItem(plans);
        pane->expandItem(plans);
        EXPECT_EQ(plans->childCount(), 1);
        EXPECT_EQ(plans->child(0), node);
        EXPECT_FALSE(pane->isMessageModified());
        delete browser;
    }
}

TEST_F(BrowserTest, TheMostRecentlyModifiedMessageIsOnTop)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    EXPECT_EQ(subjects(browser), QStringList({"Lunch", "Budget", "Memo", "Plans"}));
    mainPane(browser)->sortByColumn(Pane::ModifiedColumn, Qt::AscendingOrder);
    EXPECT_EQ(subjects(browser), QStringList({"Plans", "Memo", "Budget", "Lunch"}));
}

// Rows whose sort texts tie stay in the order they came in, in either order, one by one as in a
// listing's batch: each goes in behind the rows it ties with.
TEST_F(BrowserTest, RowsThatTieStayInTheOrderTheyCameIn)
{
    const struct
    {
        Qt::SortOrder order;
        QStringList subjects;
    } sortings[]
        = {{Qt::AscendingOrder, {"A", "C", "E", "B", "D"}}, {Qt::DescendingOrder, {"B", "D", "A", "C", "E"}}};
    for (const auto& sorting : sortings) {
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(std::string(sorting.order == Qt::AscendingOrder ? "ascending" : "descending")
                + (batched ? " in a batch" : " one by one"));
            QWidget window;
            Pane pane(&window);
            pane.sortByColumn(Pane::ModifiedColumn, sorting.order);
            {
                std::optional<Pane::Batch> batch;
                if (batched)
                    batch.emplace(pane);
                int id = 20;
                for (const char* subject : {"A", "B", "C", "D", "E"}) {
                    const bool later = id % 2 == 1;
                    pane.addMessageItem(message(id++, Self, Root, subject, "",
                        later ? "2026-01-07 09:00:00" : "2026-01-06 09:00:00", 0x381));
                }
            }
            ASSERT_TRUE(talvessa::test::waitUntil([&] { return pane.topLevelItemCount() == 5; }));
            QStringList shown;
            for (int index = 0; index < pane.topLevelItemCount(); ++index)
                shown << pane.topLevelItem(index)->text(Pane::SubjectColumn);
            EXPECT_EQ(shown, sorting.subjects);
        }
    }
}

// A listing is added in a batch whose rows go in at their places when it ends; the list must
// end as adding the rows one by one ends it: ties, a row listed twice whose date changed in
// between, a row without a date, whichever column the list is sorted by, and the last new row
// current.
TEST_F(BrowserTest, ABatchOfRowsEndsAsAddingThemOneByOneDoes)
{
    auto listed = [](int id, int author, const std::string& subject, const std::string& modified) {
        qelt::data::Message record = message(id, author, Root, subject, "", modified, 0x381);
        if (modified.empty())
            record.clear_message_modification_date();
        return record;
    };
    qelt::data::Message unread = listed(12, Ann, "C", "2026-01-07 09:00:00");
    unread.set_message_user_is_recipient(true);
    unread.set_message_user_properties(messageflags::UnreadBit);
    const std::vector<qelt::data::Message> listing = {listed(10, Self, "A", "2026-01-06 09:00:00"), unread,
        listed(11, Self, "B", "2026-01-06 09:00:00"), listed(13, Self, "D", "2026-01-06 09:00:00"),
        listed(11, Self, "B", "2026-01-07 09:00:00"), listed(14, Self, "E", ""),
        listed(10, Self, "A", "2026-01-06 09:00:00"), listed(15, Self, "F", "2026-01-06 09:00:00")};
    // Rows top to bottom with their permission entries, then the current row.
    auto describe = [](Pane& pane) {
        QStringList rows;
        for (int index = 0; index < pane.topLevelItemCount(); ++index) {
            QTreeWidgetItem* row = pane.topLevelItem(index);
            QString text = row->text(Pane::SubjectColumn) + " " + row->text(Pane::ModifiedColumn) + ":";
            const QTreeWidgetItem* node = pane.permissionEntries(row);
            for (int entry = 0; entry < node->childCount(); ++entry)
                text += " " + node->child(entry)->text(0);
            rows << text;
        }
        rows << (pane.currentItem() ? pane.currentItem()->text(Pane::SubjectColumn) : QString("none"));
        return rows;
    };
    const struct
    {
        int column;
        Qt::SortOrder order;
    } sortings[] = {{Pane::ModifiedColumn, Qt::DescendingOrder}, {Pane::ModifiedColumn, Qt::AscendingOrder},
        {Pane::SubjectColumn, Qt::DescendingOrder}, {Pane::ToColumn, Qt::AscendingOrder}};
    for (const auto& sorting : sortings) {
        SCOPED_TRACE(sorting.column * 10 + sorting.order);
        QWidget window;
        Pane oneByOne(&window);
        Pane batched(&window);
        for (Pane* pane : {&oneByOne, &batched})
            pane->sortByColumn(sorting.column, sorting.order);
        for (const qelt::data::Message& record : listing)
            oneByOne.addMessageItem(record);
        {
            const Pane::Batch batch(batched);
            for (const qelt::data::Message& record : listing)
                batched.addMessageItem(record);
        }
        EXPECT_EQ(batched.topLevelItemCount(), 6);
        EXPECT_EQ(describe(batched), describe(oneByOne));
        EXPECT_TRUE(batched.isSortingEnabled());
        // The To names are read, and the columns sized to their contents again, once events run:
        // then both lists show their dates whole.
        const auto datesWhole = [](const Pane& pane) {
            for (const int column : {Pane::CreatedColumn, Pane::ModifiedColumn}) {
                const int contents
                    = qMax(static_cast<const QAbstractItemView&>(pane).sizeHintForColumn(column),
                        pane.header()->sectionSizeHint(column));
                if (pane.header()->sectionSize(column) != contents)
                    return false;
            }
            return true;
        };
        settle();
        EXPECT_TRUE(talvessa::test::waitUntil([&] { return datesWhole(oneByOne) && datesWhole(batched); }));
        for (int column = 0; column < batched.columnCount(); ++column) {
            SCOPED_TRACE(column);
            EXPECT_EQ(batched.header()->sectionSize(column), oneByOne.header()->sectionSize(column));
        }
        // Both lists went in without sorting all their rows: sorted afresh, the rows keep their
        // order, each already at its place.
        for (Pane* pane : {&oneByOne, &batched}) {
            const QStringList inOrder = describe(*pane);
            pane->sortByColumn(sorting.column, sorting.order);
            EXPECT_EQ(describe(*pane), inOrder);
        }
    }
}

TEST_F(BrowserTest, AClickShowsTheChainAndASecondClickWithinTheIntervalOpensTheMessage)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidget* pane = mainPane(browser);
    click(pane, row(browser, QStringLiteral("Budget")));
    // The message, then the one it answers.
    const QString chain = viewerText(browser);
    EXPECT_TRUE(chain.contains(QStringLiteral("Subject: Budget")));
    EXPECT_TRUE(chain.contains(QStringLiteral("Subject: Lunch")));
    EXPECT_LT(chain.indexOf(QStringLiteral("Budget body")), chain.indexOf(QStringLiteral("Lunch body")));
    EXPECT_EQ(modeName(browser), "modeMessagesSaved");
    EXPECT_TRUE(opened(common::opcode::OpenMessageEditor).empty());

    const int reads = receivedCount(common::opcode::SelectMessage);
    click(pane, row(browser, QStringLiteral("Budget")));
    settle();
    const auto editors = opened(common::opcode::OpenMessageEditor);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].message_id(), Budget);
    // The chain before the message travels with it, so the editor need not read it again.
    EXPECT_TRUE(chainText(windows<MessageEditorView>().first()).contains(QStringLiteral("Lunch body")));
    EXPECT_EQ(receivedCount(common::opcode::SelectMessage), reads);
}

TEST_F(BrowserTest, OnlyASecondClickOnTheShownRowBeforeTheTimerFiresOpensIt)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> clicks; // subjects; "timer" fires the click timer
        int opens;
    };
    const Case cases[] = {
        {"same row twice", {"Plans", "Plans"}, 1},
        // A further click raises the editor open on it.
        {"every further click opens again", {"Plans", "Plans", "Plans"}, 1},
        {"timer fired between the clicks", {"Plans", "timer", "Plans"}, 0},
        {"another row between", {"Plans", "Budget", "Plans"}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_bus.clear();
        MessageBrowserView* browser = openBrowserOnRoot();
        for (const char* step : testCase.clicks) {
            if (std::string(step) == "timer")
                fireClickTimer(browser);
            else
                click(mainPane(browser), row(browser, QString::fromLatin1(step)));
        }
        EXPECT_EQ(static_cast<int>(opened(common::opcode::OpenMessageEditor).size()), testCase.opens);
        delete browser;
        for (MessageEditorView* editor : windows<MessageEditorView>())
            delete editor;
    }
}

TEST_F(BrowserTest, ADoubleClickOpensTheMessageAsASecondClickDoesAndASingleClickOnlyShowsIt)
{
    struct Case
    {
        const char* subject;
        int opcode; // where the message opens
        int messageId;
    };
    const Case cases[] = {
        {"Lunch", common::opcode::OpenMessageReader, Lunch}, // received: the reader
        {"Plans", common::opcode::OpenMessageEditor, Plans}, // his own: the editor
    };
    // The row shown by a click a while ago, or just before: then the double-click's own first
    // click is the second click on the shown row, which opens it, and the double-click that ends
    // the gesture opens nothing more. One double-click, one open.
    for (const bool clickedJustBefore : {false, true}) {
        for (const Case& testCase : cases) {
            SCOPED_TRACE(testCase.subject);
            SCOPED_TRACE(clickedJustBefore ? "clicked just before" : "clicked a while ago");
            m_bus.clear();
            MessageBrowserView* browser = openBrowserOnRoot();
            QTreeWidget* pane = mainPane(browser);
            QTreeWidgetItem* item = row(browser, QString::fromLatin1(testCase.subject));
            click(pane, item);
            EXPECT_TRUE(viewerText(browser).contains(QStringLiteral("Subject: %1").arg(testCase.subject)));
            EXPECT_TRUE(opened(testCase.opcode).empty());
            if (!clickedJustBefore)
                fireClickTimer(browser);

            doubleClick(pane, item);
            const auto opens = opened(testCase.opcode);
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0].message_id(), testCase.messageId);
            delete browser;
            // The window it opened goes, so that the next double-click opens one anew.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (qobject_cast<MessageReaderView*>(window) || qobject_cast<MessageEditorView*>(window))
                    window->close();
            }
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(BrowserTest, AClickOnAPermissionOfTheShownRowDoesNotOpenIt)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    action(browser, "ViewPermissions")->trigger();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    click(mainPane(browser), plans);
    click(mainPane(browser), permissionEntry(plans, 0));
    click(mainPane(browser), plans->child(0));
    EXPECT_TRUE(opened(common::opcode::OpenMessageEditor).empty());
}

// The arrows take the shown message off the viewer at once, and show the one they rest on once
// they rested there, read once: the rows passed over on the way are not read.
TEST_F(BrowserTest, TheRowTheKeysRestOnShowsItsMessage)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    Pane* pane = mainPane(browser);
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    click(pane, plans);
    ASSERT_TRUE(viewerText(browser).contains(QStringLiteral("Subject: Plans")));
    pane->setFocus();
    // Away from the shown row, back over it and away again, the keys quicker than they rest.
    const bool plansFirst = pane->topLevelItem(0) == plans;
    const Qt::Key away = plansFirst ? Qt::Key_End : Qt::Key_Home;
    const std::size_t asked = m_server.requests().size();
    QTest::keyClick(pane, away);
    QTest::keyClick(pane, plansFirst ? Qt::Key_Home : Qt::Key_End);
    QTest::keyClick(pane, away);
    EXPECT_TRUE(viewerText(browser).isEmpty());
    QTreeWidgetItem* reached = pane->currentItem();
    ASSERT_TRUE(reached);
    const QString subject = reached->text(Pane::SubjectColumn);
    ASSERT_NE(subject, QStringLiteral("Plans"));
    EXPECT_TRUE(talvessa::test::waitUntil(
        [&] { return viewerText(browser).contains(QStringLiteral("Subject: %1").arg(subject)); }));
    settle();
    const std::size_t pageReads = m_server.requests().size() - asked;
    // A key that stays on the row shown reads nothing again.
    QTest::keyClick(pane, away);
    settle();
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(m_server.requests().size() - asked, pageReads);
    EXPECT_TRUE(viewerText(browser).contains(QStringLiteral("Subject: %1").arg(subject)));
    EXPECT_TRUE(opened(common::opcode::OpenMessageReader).empty());
    EXPECT_TRUE(opened(common::opcode::OpenMessageEditor).empty());
}

// A received message read by the keys alone, with real key events where the keyboard is: the
// row the arrows rest on shows in the viewer and sets the actions, Enter opens it in the reader,
// once, the keyboard is back on its row when the reader closes, and Delete asks and deletes the
// user's copy.
TEST_F(BrowserTest, AReceivedMessageIsReadOpenedAndDeletedByTheKeysAlone)
{
    MessageBrowserView* browser = openActiveBrowserOnRoot();
    ASSERT_TRUE(browser);
    Pane* pane = mainPane(browser);
    pane->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return pane->hasFocus(); }));
    const auto press = [](Qt::Key key) {
        QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key);
    };

    press(Qt::Key_Home);
    QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
    ASSERT_TRUE(lunch);
    for (int step = 0; step < 5 && pane->currentItem() != lunch; ++step)
        press(Qt::Key_Down);
    ASSERT_EQ(pane->currentItem(), lunch);
    EXPECT_EQ(pane->selectedItems(), QList<QTreeWidgetItem*> {lunch});
    EXPECT_TRUE(action(browser, "EditMessage")->isEnabled());
    EXPECT_TRUE(action(browser, "DeleteMessage")->isEnabled());
    EXPECT_TRUE(talvessa::test::waitUntil(
        [&] { return viewerText(browser).contains(QStringLiteral("Subject: Lunch")); }));

    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(opened(common::opcode::OpenMessageReader).size(), 1u);
    EXPECT_TRUE(opened(common::opcode::OpenMessageEditor).empty());
    const QList<MessageReaderView*> readers = windows<MessageReaderView>();
    ASSERT_EQ(readers.size(), 1);
    EXPECT_EQ(readers.first()->getMessage().message_id(), Lunch);
    ASSERT_TRUE(closeAndComeBack(readers.first(), browser));
    EXPECT_EQ(QApplication::focusWidget(), pane);
    EXPECT_EQ(pane->currentItem(), row(browser, QStringLiteral("Lunch")));

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    press(Qt::Key_Delete);
    settle();
    ASSERT_TRUE(driver.verify()) << "Delete asked nothing";
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Delete Message"));
    const auto removals = received<qelt::data::DeleteMessageUserRequest>(common::opcode::DeleteMessageUser);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].message_user_message_id(), Lunch);
    EXPECT_FALSE(subjects(browser).contains(QStringLiteral("Lunch")));
}

// A message opened by the menu bar's keys (Alt, the Edit menu's letter, Edit Message, Enter):
// once its window closes, the keyboard is back on the list, on the row, not on the menu bar.
TEST_F(BrowserTest, TheKeyboardComesBackToTheRowAfterAWindowOpenedByTheMenuKeysCloses)
{
    MessageBrowserView* browser = openActiveBrowserOnRoot();
    ASSERT_TRUE(browser);
    Pane* pane = mainPane(browser);
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    click(pane, plans);
    fireClickTimer(browser);
    ASSERT_EQ(QApplication::focusWidget(), pane);
    QAction* edit = action(browser, "EditMessage");
    ASSERT_TRUE(edit->isEnabled());
    QMenu* menu = nullptr;
    for (QAction* entry : browser->menuBar()->actions()) {
        if (entry->menu() && entry->menu()->actions().contains(edit))
            menu = entry->menu();
    }
    ASSERT_TRUE(menu);
    const QKeySequence letter = QKeySequence::mnemonic(menu->title());
    ASSERT_FALSE(letter.isEmpty());
    // Alt alone gives the menu bar the keyboard; the letter opens the menu.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return QApplication::focusWidget() == browser->menuBar(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter[0].key()));
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return QApplication::activePopupWidget() == menu; }));
    menu->setActiveAction(edit);
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    const QList<MessageEditorView*> editors = windows<MessageEditorView>();
    ASSERT_EQ(editors.size(), 1);
    ASSERT_TRUE(closeAndComeBack(editors.first(), browser));
    EXPECT_EQ(QApplication::focusWidget(), pane)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(pane->currentItem(), row(browser, QStringLiteral("Plans")));
}

TEST_F(BrowserTest, OpeningAnUnreadMessageMarksItReadInEveryBrowser)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    click(mainPane(first), row(first, QStringLiteral("Lunch")));
    click(mainPane(first), row(first, QStringLiteral("Lunch")));

    settle();
    const auto readers = opened(common::opcode::OpenMessageReader);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_TRUE(chainText(windows<MessageReaderView>().first()).contains(QStringLiteral("Lunch body")));

    // The first browser clears the mark; the second finds it cleared on the server and sends
    // nothing.
    const auto marks = received<qelt::data::UpdateMessageUserRequest>(common::opcode::UpdateMessageUser);
    ASSERT_EQ(marks.size(), 1u);
    for (const auto& mark : marks) {
        EXPECT_EQ(mark.message().message_user_message_id(), Lunch);
        EXPECT_EQ(mark.message().message_user_user_id(), Self);
        EXPECT_EQ(mark.message().message_user_properties(), 0);
    }
    for (MessageBrowserView* browser : {first, second}) {
        QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
        EXPECT_EQ(lunch->font(Pane::SubjectColumn).weight(), QFont::Normal);
        EXPECT_EQ(lunch->font(Pane::ModifiedColumn).weight(), QFont::Normal);
        EXPECT_FALSE(messageflags::HasUnreadMark(editedMessage(lunch).message_user_properties()));
    }
    EXPECT_EQ(m_store->recipient(Lunch, Self)->properties, 0);
}

// The user opens an unread message and closes its reader at once, while the reader's reads of the
// message's recipients are still out: the reader gives up its own reads, and nothing of the
// browser's, though the browser's read of the mark went in the same turn. The message is marked
// read, and the browser tells no Cancel that the user never asked for.
TEST_F(BrowserTest, AReaderClosedAtOnceLeavesTheBrowsersMarkToGoOn)
{
    constexpr std::size_t MajorOpcodeField = 5;
    MessageBrowserView* browser = openBrowserOnRoot();
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    const auto held = std::make_shared<std::atomic<int>>(0);
    m_server.setFrameHook([gate, held](talvessa::test::ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == common::opcode::SelectMessageUser) {
            ++*held;
            gate->hold();
        }
    });
    m_server.clearRequests();
    // The second click on the shown message opens it, before its page came.
    clickOnly(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    clickOnly(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    ASSERT_TRUE(talvessa::test::waitUntil(
        [this, held] { return windows<MessageReaderView>().size() == 1 && *held > 0; }));
    QPointer<MessageReaderView> reader = windows<MessageReaderView>().first();
    reader->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gate->open();
    settle();
    m_server.setFrameHook({});

    EXPECT_TRUE(reader.isNull() || !reader->isVisible());
    const auto marks = received<qelt::data::UpdateMessageUserRequest>(common::opcode::UpdateMessageUser);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].message().message_user_properties(), 0);
    EXPECT_EQ(m_store->recipient(Lunch, Self)->properties, 0);
    EXPECT_EQ(row(browser, QStringLiteral("Lunch"))->font(Pane::SubjectColumn).weight(), QFont::Normal);
    EXPECT_NE(browser->statusBar()->currentMessage(), Linguist::tr("ActionCancelledStatus"));
}

// A message the server did not mark read stays marked unread in the browser that asked, whose
// status bar says why; the reader opens all the same.
TEST_F(BrowserTest, AMarkReadTheServerDidNotDoLeavesTheMessageUnread)
{
    using talvessa::test::ServerReply;
    const struct
    {
        const char* name;
        std::function<void(talvessa::test::TestServer&)> fail;
        QString reason;
    } cases[] = {
        {"return code 0",
            [](talvessa::test::TestServer& server) {
                server.scriptNext(common::opcode::UpdateMessageUser, ServerReply::ok());
            },
            "The server did not carry it out."},
        {"refused by its error pair",
            [](talvessa::test::TestServer& server) {
                server.scriptNext(common::opcode::UpdateMessageUser, ServerReply::error(5, 2));
            },
            "The server refused the request: unknown error (error 5, 2)."},
        {"diagnostic",
            [](talvessa::test::TestServer& server) {
                server.refuseNext(common::opcode::UpdateMessageUser, common::sqlstate::ForeignKeyViolation);
            },
            "The folder, group or message it belongs to no longer exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBrowserView* browser = openBrowserOnRoot();
        c.fail(m_server);
        click(mainPane(browser), row(browser, QStringLiteral("Lunch")));
        click(mainPane(browser), row(browser, QStringLiteral("Lunch")));

        EXPECT_EQ(windows<MessageReaderView>().size(), 1);
        QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
        EXPECT_EQ(lunch->font(Pane::SubjectColumn).weight(), QFont::Bold);
        EXPECT_TRUE(messageflags::HasUnreadMark(editedMessage(lunch).message_user_properties()));
        EXPECT_EQ(browser->statusBar()->currentMessage(),
            QStringLiteral("The message 'Lunch' is still marked unread. ") + c.reason);
        EXPECT_TRUE(messageflags::HasUnreadMark(m_store->recipient(Lunch, Self)->properties));
        for (MessageReaderView* reader : windows<MessageReaderView>())
            delete reader;
        delete browser;
        m_server.clearRequests();
    }
}

// Opening an unread message: the copy's read and its mark come after the reader shows, outside
// the user's action. While the mark is out no waiting dialog comes for it (a dialog of the
// browser would bring the browser over the new reader); an exchange the user starts in the reader
// afterwards, whose dialog falls due after any the mark's would have, has the one dialog, over the
// reader. The mark lands all the same.
TEST_F(BrowserTest, TheMarkAfterOpeningAMessageBringsNoDialogOverTheReader)
{
    using talvessa::test::ReplyFrame;
    using talvessa::test::ReplyGate;
    MessageBrowserView* browser = openBrowserOnRoot();
    ReplyGate mark;
    ReplyGate later;
    std::atomic<bool> markHeld {false};
    m_server.setFrameHook([&](ReplyFrame& frame) {
        if (frame.header[5] == common::opcode::UpdateMessageUser) {
            markHeld = true;
            mark.hold();
        } else if (frame.header[5] == common::opcode::SelectDocument) {
            later.hold();
        }
    });
    click(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    clickOnly(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return markHeld.load(); }));
    const QList<MessageReaderView*> readers = windows<MessageReaderView>();
    ASSERT_EQ(readers.size(), 1);
    MessageReaderView* reader = readers.first();

    QWidget* over = nullptr;
    ModalDriver driver;
    driver.next().run(
        [&](QWidget* dialog) {
            over = dialog->parentWidget();
            later.open();
        },
        QStringLiteral("let the reader's exchange go"));
    QTest::mouseClick(reader->getTextReader(), Qt::LeftButton);
    directexchange::send<common::opcode::SelectDocument>(std::string(), common::tag::Plain)
        .then(reader, [](const Answer&) {});
    EXPECT_TRUE(driver.waitForAnswers());
    mark.open();
    later.open();
    m_server.setFrameHook({});
    settle();

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(over, reader);
    QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
    EXPECT_EQ(lunch->font(Pane::SubjectColumn).weight(), QFont::Normal);
    EXPECT_EQ(m_store->recipient(Lunch, Self)->properties, 0);
}

// Folders or messages the browser cannot read are said in its status bar, each part of the load
// by its name with the reason, while what the other parts listed shows; only when no list of
// messages came does the pane say why it is empty. The next load that comes whole takes the
// status bar's text back.
TEST_F(BrowserTest, ListsThatCannotBeReadAreToldInTheStatusBar)
{
    using talvessa::test::ServerReply;
    namespace op = common::opcode;
    const struct
    {
        const char* name;
        std::vector<int> failing;
        // The status bar's text, before the reason; and whether the pane says it is not read.
        QStringList told;
        bool paneNotice;
    } cases[] = {
        {"folders", {op::SelectMessageFolder}, {QStringLiteral("Message folders could not be read: ")},
            false},
        {"sent", {op::SelectMessage}, {QStringLiteral("Sent messages could not be read: ")}, false},
        {"received", {op::SelectMessageUser}, {QStringLiteral("Received messages could not be read: ")},
            false},
        {"both lists", {op::SelectMessage, op::SelectMessageUser},
            {QStringLiteral("Sent messages could not be read: "),
                QStringLiteral("Received messages could not be read: ")},
            true},
    };
    for (const auto& c : cases) {
        for (const bool byErrorPair : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byErrorPair ? " error pair" : " unreadable"));
            const ServerReply failure
                = byErrorPair ? ServerReply::error(5, 2) : ServerReply::ok(std::string("\xff\xff\xff", 3));
            const QString reason = byErrorPair
                ? QStringLiteral("The server refused the request: unknown error (error 5, 2).")
                : QStringLiteral("The server's reply could not be read.");
            // The listing fails, not the reads of the rows' names that come after it.
            for (const int opcode : c.failing)
                m_server.scriptNext(opcode, failure);
            MessageBrowserView* browser = openBrowserOnRoot();
            ASSERT_NE(browser, nullptr);
            QStringList told;
            for (const QString& part : c.told)
                told << part + reason;
            EXPECT_EQ(browser->statusBar()->currentMessage(), told.join(QLatin1Char(' ')));
            auto* pane = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
            EXPECT_EQ(panenotice::text(pane),
                c.paneNotice ? QStringLiteral("This could not be read from the server: ") + reason
                             : QString());
            // What the other parts listed shows.
            if (!c.paneNotice) {
                EXPECT_GT(pane->topLevelItemCount(), 0);
            }

            action(browser, "Refresh")->trigger();
            settle();
            EXPECT_EQ(browser->statusBar()->currentMessage(), QString());
            EXPECT_EQ(panenotice::text(pane), QString());
            delete browser;
        }
    }
}

// A message's page that could not be read whole is said in the status bar; the next page read
// whole takes that back.
TEST_F(BrowserTest, APageReadWholeTakesBackThatTheLastCouldNotBe)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    m_server.setHandler(common::opcode::SelectMessageUser,
        [](const talvessa::test::ServerRequest&) { return talvessa::test::ServerReply::error(5, 2); });
    click(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    m_server.clearHandlers();
    EXPECT_TRUE(browser->statusBar()->currentMessage().startsWith(
        QStringLiteral("Part of the message's page could not be read from the server.")))
        << browser->statusBar()->currentMessage().toStdString();

    click(mainPane(browser), row(browser, QStringLiteral("Plans")));
    EXPECT_EQ(browser->statusBar()->currentMessage(), QString());
}

TEST_F(BrowserTest, OpeningAnOwnMessageThroughTheReaderRequestChangesNothing)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    openMessage(common::opcode::OpenMessageReader, *m_store->message(Plans));
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessageUser), 0);
    EXPECT_TRUE(windows<MessageReaderView>().isEmpty());
    EXPECT_EQ(subjects(browser).size(), 4);
}

TEST_F(BrowserTest, EditedPermissionsAreSavedAndTheRowIsNoLongerModified)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    action(browser, "ViewPermissions")->trigger();
    settle();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    QTreeWidgetItem* print = permissionEntry(plans, 4);
    print->setCheckState(0, Qt::Checked);
    settle();
    click(mainPane(browser), print);
    EXPECT_TRUE(mainPane(browser)->isMessageModified(plans));
    EXPECT_EQ(modeName(browser), "modeMessageModified");
    EXPECT_TRUE(enabledActions(browser).contains(QStringLiteral("Save")));

    // Save takes the row of the entry clicked, which the viewer pane shows.
    action(browser, "Save")->trigger();
    settle();
    const auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].message().message_id(), Plans);
    EXPECT_EQ(updates[0].message().message_security_descriptor().permissions(), 0x381 | (1 << 6));
    EXPECT_EQ(m_store->message(Plans)->message_security_descriptor().permissions(), 0x381 | (1 << 6));
    EXPECT_FALSE(mainPane(browser)->isMessageModified());
    EXPECT_EQ(modeName(browser), "modeMessagesSaved");
    EXPECT_TRUE(viewerText(browser).contains(QStringLiteral("Plan body")));
}

// The user's other session (a second session on the same store) saves the message in an editor
// after this browser listed it. Saving the permissions edited in the list sends the message's id
// and the permissions alone, and the subject and text saved elsewhere stay.
TEST_F(BrowserTest, SavedPermissionsKeepWhatAnotherSessionSavedSinceTheListing)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    qelt::data::UpdateMessageRequest elsewhere;
    elsewhere.mutable_message()->set_message_id(Plans);
    elsewhere.mutable_message()->set_message_subject("Plans, revised");
    elsewhere.mutable_message()->set_message_body("<p>Revised body</p>");
    talvessa::test::ServerRequest sent;
    sent.majorOpcode = common::opcode::UpdateMessage;
    sent.minorOpcode = 1;
    sent.payload = elsewhere.SerializeAsString();
    sent.decrypted = true;
    ASSERT_TRUE(m_store->answer(m_self.user_id(), sent));

    action(browser, "ViewPermissions")->trigger();
    settle();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    QTreeWidgetItem* print = permissionEntry(plans, 4);
    print->setCheckState(0, Qt::Checked);
    settle();
    click(mainPane(browser), print);
    mainPane(browser)->setCurrentItem(plans);
    action(browser, "Save")->trigger();
    settle();

    const auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 1u);
    const qelt::data::Message& change = updates[0].message();
    EXPECT_EQ(change.message_id(), Plans);
    EXPECT_FALSE(change.has_message_subject());
    EXPECT_FALSE(change.has_message_body());
    EXPECT_FALSE(change.has_message_folder_id());
    EXPECT_EQ(change.message_security_descriptor().permissions(), 0x381 | (1 << 6));
    const qelt::data::Message stored = *m_store->message(Plans);
    EXPECT_EQ(stored.message_subject(), "Plans, revised");
    EXPECT_EQ(stored.message_body(), "<p>Revised body</p>");
    EXPECT_EQ(stored.message_security_descriptor().permissions(), 0x381 | (1 << 6));
    EXPECT_FALSE(mainPane(browser)->isMessageModified());
}

// However the user toggles a permission, the row takes it and Save stores it.
TEST_F(BrowserTest, AToggledCheckMarkIsAppliedAndSavedAsAClickedOne)
{
    struct Case
    {
        const char* name;
        std::function<void(QTreeWidget*, QTreeWidgetItem*)> toggle;
    };
    const Case cases[] = {
        {"Space on the entry",
            [](QTreeWidget* tree, QTreeWidgetItem* entry) {
                click(tree, entry); // on its text: makes it current, toggles nothing
                ASSERT_EQ(tree->currentItem(), entry);
                QTest::keyClick(tree->viewport(), Qt::Key_Space);
                settle();
            }},
        {"a click on its check box",
            [](QTreeWidget* tree, QTreeWidgetItem* entry) {
                tree->scrollToItem(entry);
                QStyleOptionViewItem option;
                option.initFrom(tree->viewport());
                option.rect = tree->visualItemRect(entry);
                option.features = QStyleOptionViewItem::HasCheckIndicator;
                const QRect box = tree->style()->subElementRect(
                    QStyle::SE_ItemViewItemCheckIndicator, &option, tree->viewport());
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
            }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MessageBrowserView* browser = openBrowserOnRoot();
        action(browser, "ViewPermissions")->trigger();
        settle();
        QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
        QTreeWidgetItem* print = permissionEntry(plans, 4);
        const Qt::CheckState before = print->checkState(0);
        const int permissions
            = m_store->message(Plans)->message_security_descriptor().permissions() ^ (1 << 6);
        testCase.toggle(mainPane(browser), print);
        ASSERT_NE(print->checkState(0), before);

        EXPECT_TRUE(mainPane(browser)->isMessageModified(plans));
        EXPECT_EQ(modeName(browser), "modeMessageModified");
        EXPECT_TRUE(enabledActions(browser).contains(QStringLiteral("Save")));
        mainPane(browser)->setCurrentItem(plans);
        action(browser, "Save")->trigger();
        settle();
        EXPECT_EQ(m_store->message(Plans)->message_security_descriptor().permissions(), permissions);
        EXPECT_FALSE(mainPane(browser)->isMessageModified());
        delete browser;
    }
}

TEST_F(BrowserTest, AnsweringNoToSaveAllKeepsTheEditsAndSaveEnabled)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidgetItem* plans = plansWithAPermissionTicked(browser);
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::No);
        action(browser, "SaveAll")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Save Permissions"));
        EXPECT_TRUE(driver.seen().at(0).text.contains(QStringLiteral("Save permissions?")));
    }
    EXPECT_EQ(modeName(browser), "modeMessageReverted");
    EXPECT_TRUE(mainPane(browser)->isMessageModified(plans));
    EXPECT_TRUE(enabledActions(browser).contains(QStringLiteral("Save")));
    EXPECT_TRUE(enabledActions(browser).contains(QStringLiteral("SaveAll")));
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 0);

    // Closing asks about them as every window asks about its unsaved changes; Save saves them.
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Save);
    browser->close();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Save Permissions"));
    const auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].message().message_security_descriptor().permissions(), 0x381 | (1 << 3));
}

// The user cancels a save of permissions while it reads the stored word: the save has ended, and a
// close afterwards asks about the change it left, rather than wait for a save that never comes.
TEST_F(BrowserTest, ACancelledSaveOfPermissionsLeavesTheCloseToAskAboutTheChange)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidgetItem* plans = plansWithAPermissionTicked(browser);
    mainPane(browser)->setCurrentItem(plans);

    // The read of the stored word waits at the server until the user has cancelled it.
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    const auto held = std::make_shared<std::atomic<int>>(0);
    m_server.setRequestHook([gate, held](const talvessa::test::ServerRequest& request) {
        if (request.majorOpcode == common::opcode::SelectMessage) {
            ++*held;
            gate->hold();
        }
    });
    {
        ModalDriver driver(10000);
        driver.next()
            .run([held](QWidget*) { EXPECT_TRUE(talvessa::test::pollUntil([held] { return *held > 0; })); },
                QStringLiteral("wait for the read at the server"))
            .press(QStringLiteral("Cancel"));
        action(browser, "Save")->trigger();
        ASSERT_TRUE(driver.waitForAnswers());
        gate->open();
        settle();
        m_server.setRequestHook({});
        EXPECT_TRUE(driver.verify());
    }
    EXPECT_EQ(browser->statusBar()->currentMessage(), QStringLiteral("The action was cancelled."));
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 0);
    EXPECT_TRUE(mainPane(browser)->isMessageModified(plans));

    const QPointer<MessageBrowserView> window = browser;
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Discard);
    browser->close();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Save Permissions"));
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 0);
}

// Save All is one action: the saves go together, and what the server did not save is told once,
// in one box over the browser naming every message it concerns and why, each with its own reason
// where they differ; a message saved beside a refused one is stored and its row unmarked.
TEST_F(BrowserTest, SaveAllTellsWhatItDidNotSaveInOneBoxNamingEveryMessage)
{
    const std::int32_t notOwner = *common::sqlstate::pack("42501");
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> refusals; // the refused updates, in the order the saves go
        QStringList named;
        bool reasonEach;
    };
    const Case cases[] = {
        {"both refused alike", {notOwner, notOwner}, {"Budget", "Plans"}, false},
        {"both refused, each for its own reason", {notOwner, common::sqlstate::ForeignKeyViolation},
            {"Budget", "Plans"}, true},
        {"one refused, one saved", {notOwner}, {"Budget"}, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MessageBrowserView* browser = openBrowserOnRoot();
        action(browser, "ViewPermissions")->trigger();
        settle();
        for (const char* subject : {"Budget", "Plans"}) {
            QTreeWidgetItem* entry = permissionEntry(row(browser, QString::fromLatin1(subject)), 1);
            entry->setCheckState(0, entry->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            settle();
        }
        for (const std::int32_t sqlc : testCase.refusals)
            m_server.refuseNext(common::opcode::UpdateMessage, sqlc);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Yes);
        driver.next().press(QDialogButtonBox::Ok);
        action(browser, "SaveAll")->trigger();
        settle();

        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u) << "the question, then one box for every refusal";
        const talvessa::test::SeenDialog& told = driver.seen()[1];
        EXPECT_EQ(told.window, browser);
        for (const QString& subject : {QStringLiteral("Budget"), QStringLiteral("Plans")})
            EXPECT_EQ(told.text.contains(subject), testCase.named.contains(subject)) << told.text.toStdString();
        EXPECT_FALSE(told.informativeText.isEmpty());
        for (const QString& subject : testCase.named) {
            EXPECT_EQ(told.informativeText.contains(subject + QStringLiteral(": ")), testCase.reasonEach)
                << told.informativeText.toStdString();
        }
        EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 2);
        EXPECT_EQ(mainPane(browser)->isMessageModified(row(browser, QStringLiteral("Plans"))),
            testCase.named.contains(QStringLiteral("Plans")));
        EXPECT_TRUE(mainPane(browser)->isMessageModified(row(browser, QStringLiteral("Budget"))));
        delete browser;
        m_server.clearRequests();
    }
}

// The browser takes a reply only for a request it sent, by opcode, tag and payload. Its
// permission save whose reply broke off after the header is told at once and waits no longer; the
// message editor's save refused later, under the same opcode and tag, is the editor's alone to
// tell, not the browser's too.
TEST_F(BrowserTest, ABrowserTakesOnlyTheRepliesToItsOwnRequests)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    action(browser, "ViewPermissions")->trigger();
    settle();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    QTreeWidgetItem* print = permissionEntry(plans, 4);
    print->setCheckState(0, Qt::Checked);
    settle();
    click(mainPane(browser), print);
    mainPane(browser)->setCurrentItem(plans);

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().press(QDialogButtonBox::Ok);
    m_server.setFrameHook([](talvessa::test::ReplyFrame& frame) {
        if (frame.header[5] == common::opcode::UpdateMessage)
            frame.cutAfter = 80;
    });
    action(browser, "Save")->trigger();
    settle();
    m_server.setFrameHook({});
    ASSERT_EQ(driver.seen().size(), 1u);

    MessageEditorView* editor = openWindow<MessageEditorView>(
        common::opcode::OpenMessageEditor, *m_store->message(Plans), "editor");
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    QTest::keyClicks(editor->getEditor(), QStringLiteral("More "));
    settle();
    m_server.refuseNext(common::opcode::UpdateMessage, 0);
    action(editor, "Save")->trigger();
    settle();

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[0].window, browser);
    // The update went out and its reply broke off: the server may have saved the permissions.
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The server may or may not have done what you asked."));
    EXPECT_EQ(driver.seen()[1].window, editor);
}

} // namespace
} // namespace messagestest

namespace messagestest {
namespace {

// What the browser prints where a user sees it: nothing. A session of what users do in it (the
// root and its folders listed, rows shown and opened, the permissions shown, the list refreshed,
// the options asked for) writes no line to the message log, which goes to standard error: the
// diagnostics a developer may want go to logging categories that are off unless asked for.
TEST_F(BrowserTest, ASessionLeavesStandardErrorQuiet)
{
    talvessa::test::LogCapture capture;
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidget* pane = mainPane(browser);
    browser->show();
    // The list takes the focus as a keyboard user's Tab gives it, and loses it again.
    pane->setFocus(Qt::TabFocusReason);
    pane->clearFocus();
    for (const char* subject : {"Plans", "Lunch"}) {
        click(pane, row(browser, QLatin1String(subject)));
        fireClickTimer(browser);
    }
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Up);
    action(browser, "ViewPermissions")->trigger();
    action(browser, "ViewPermissions")->trigger();
    for (const char* folder : {"Work", "Private"})
        clickFolder(browser, QLatin1String(folder));
    // An empty folder: no row is current.
    pane->setFocus(Qt::TabFocusReason);
    for (const char* name : {"EditMessage", "DeleteMessage"}) {
        if (QAction* act = action(browser, name); act && act->isEnabled())
            ADD_FAILURE() << name << " is offered with no message shown";
    }
    click(sidePane(browser), sidePane(browser)->topLevelItem(0));
    doubleClick(pane, row(browser, QStringLiteral("Lunch")));
    action(browser, "Refresh")->trigger();
    settle();
    {
        ModalDriver driver;
        driver.next().reject();
        action(browser, "Options")->trigger();
        EXPECT_TRUE(driver.verify());
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<MessageReaderView*>(window) || qobject_cast<MessageEditorView*>(window))
            window->close();
    }
    browser->close();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(capture.qtTexts(), QStringList());
    EXPECT_EQ(capture.aceTexts(), QStringList());
}

} // namespace
} // namespace messagestest
