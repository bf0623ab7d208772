// The document picker against a server that keeps a small folder tree: the home folder's
// subfolders and documents after init(), the documents of included folders, the moves between
// the offered and the chosen list, the back and forward history, the buttons each mode enables
// and the dialog's Ok.

#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectdocumentswidget.h"

#include "gui/itemdata.h"

#include "pickerfixture.h"
#include "support/settle.h"
#include "support/modaldriver.h"
#include "support/records/documents.h"
#include "support/slowrows.h"
#include "support/waituntil.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "sqlstate.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace talvessa::test;

namespace {

// Home (100): folders Alpha (101) and Beta (102), documents Agenda (1) and Budget (2).
// Alpha: folder Gamma (103), documents Charter (3) and Draft (4). Beta: nothing.
// Gamma: document Estimate (5).
struct FolderTree
{
    std::map<int, std::vector<qelt::data::Folder>> folders;
    std::map<int, std::vector<qelt::data::Document>> documents;

    FolderTree()
    {
        addFolder(HomeFolderId, 101, "Alpha");
        addFolder(HomeFolderId, 102, "Beta");
        addFolder(101, 103, "Gamma");
        addDocument(HomeFolderId, 2, "Budget");
        addDocument(HomeFolderId, 1, "Agenda");
        addDocument(101, 4, "Draft");
        addDocument(101, 3, "Charter");
        addDocument(103, 5, "Estimate");
    }
    void addFolder(int parent, int id, const std::string& name)
    {
        qelt::data::Folder folder;
        folder.set_folder_id(id);
        folder.set_folder_parent_id(parent);
        folder.set_folder_name(name);
        folders[parent].push_back(folder);
    }
    void addDocument(int folder, int id, const std::string& name)
    {
        qelt::data::Document document;
        document.set_document_id(id);
        document.set_document_folder_id(folder);
        document.set_document_name(name);
        documents[folder].push_back(document);
    }
};

// A double click on the item, as the user opens a folder.
void doubleClick(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    settle();
}

class SelectDocumentsTest : public PickerFixture<SelectDocumentsDialog, SelectDocumentsWidget>
{
protected:
    // The server answers folder and document selects from the tree, leaving out excluded ids.
    void serve() override { serveTree(FolderTree()); }

    void serveTree(const FolderTree& tree)
    {
        m_server.setHandler(common::opcode::SelectFolder, [tree](const ServerRequest& request) {
            qelt::data::SelectFolderRequest select;
            select.ParseFromString(request.payload);
            qelt::data::SelectFolderReply reply;
            const auto found = tree.folders.find(select.folder_parent_id());
            if (found != tree.folders.end())
                for (const auto& folder : found->second)
                    *reply.add_folder() = folder;
            return ServerReply::ok(reply.SerializeAsString());
        });
        m_server.setHandler(common::opcode::SelectDocument, [tree](const ServerRequest& request) {
            qelt::data::SelectDocumentRequest select;
            select.ParseFromString(request.payload);
            const std::set<int> excluded(
                select.exclude_document_id().begin(), select.exclude_document_id().end());
            qelt::data::SelectDocumentReply reply;
            const auto found = tree.documents.find(select.document_folder_id());
            if (found != tree.documents.end())
                for (const auto& document : found->second)
                    if (!excluded.count(document.document_id()))
                        *reply.add_document() = document;
            return ServerReply::ok(reply.SerializeAsString());
        });
    }

    QListWidget* folders() const { return list("foldersListWidget"); }
    QListWidget* unselected() const { return list("unselectedDocumentsListWidget"); }
    QListWidget* selected() const { return list("selectedDocumentsListWidget"); }
    QToolButton* tool(const char* name) const { return child<QToolButton>(m_dialog.get(), name); }
    QPushButton* ok() const
    {
        return child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Ok);
    }
};

TEST_F(SelectDocumentsTest, ANewPickerHasEveryMoveDisabledAndOkToo)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Select Documents");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_TRUE(tool("backToolButton")->isEnabled());
    EXPECT_TRUE(tool("homeToolButton")->isEnabled());
    EXPECT_TRUE(tool("forwardToolButton")->isEnabled());
    EXPECT_EQ(m_widget->modeInitial, 0);
    EXPECT_EQ(m_widget->modeSelectedHighlighted, 14);
    EXPECT_EQ(folders()->count(), 0);
}

// Tab goes column by column as they stand: the navigation above the folders, each list, then the
// two buttons under it.
TEST_F(SelectDocumentsTest, TabRunsThroughEachColumnAsItStands)
{
    EXPECT_EQ(namedFocusChain(),
        QStringList({"backToolButton", "homeToolButton", "forwardToolButton", "foldersListWidget",
            "includePushButton", "includeAllPushButton", "unselectedDocumentsListWidget", "addPushButton",
            "addAllPushButton", "selectedDocumentsListWidget", "removePushButton", "removeAllPushButton",
            "buttonBox"}));
}

TEST_F(SelectDocumentsTest, InitListsTheHomeFoldersSubfoldersAndOffersItsDocuments)
{
    m_dialog->init();
    settle();

    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget"}));
    EXPECT_EQ(folders()->item(0)->type(), FolderItemType);
    EXPECT_EQ(folders()->item(0)->data(FolderRole).value<qelt::data::Folder>().folder_id(), 101);
    EXPECT_EQ(unselected()->item(1)->type(), DocumentItemType);
    EXPECT_EQ(unselected()->item(1)->data(DocumentRole).value<qelt::data::Document>().document_id(), 2);
    // Include All only: the folders are listed, and Add All waits for a listing of its own.
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, false, false, false}));

    const auto folderRequests = received<qelt::data::SelectFolderRequest>(common::opcode::SelectFolder);
    ASSERT_EQ(folderRequests.size(), 1u);
    EXPECT_EQ(folderRequests[0].id_folder_id_parent_id_enum_case(),
        qelt::data::SelectFolderRequest::kFolderParentId);
    EXPECT_EQ(folderRequests[0].folder_parent_id(), HomeFolderId);
    const auto documentRequests = received<qelt::data::SelectDocumentRequest>(common::opcode::SelectDocument);
    ASSERT_EQ(documentRequests.size(), 1u);
    EXPECT_EQ(documentRequests[0].document_folder_id(), HomeFolderId);
    EXPECT_FALSE(documentRequests[0].has_logical_operator());

    highlight(unselected(), "Budget");
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, true, false, false, false}));
}

// Home holds a few hundred documents besides its own two, listed out of the order of their
// names, each of their rows costing a millisecond: the offer goes into the unselected list a
// slice at a time while the picker takes events.
class SelectDocumentsLongOfferTest : public SelectDocumentsTest
{
protected:
    static constexpr int Offered = 300;

    void serve() override
    {
        FolderTree tree;
        for (int index = 0; index < Offered; ++index)
            tree.addDocument(
                HomeFolderId, 1000 + index, "Report " + std::to_string(1000 + (index * 7919) % Offered));
        serveTree(tree);
    }

    // Lists Home and waits until the first of its documents are offered.
    bool startOffer()
    {
        m_slow = std::make_unique<SlowRows>(unselected()->model());
        m_dialog->init();
        return waitUntil([this] { return unselected()->count() > 0; });
    }

    static QStringList offeredNames()
    {
        QStringList names {"Agenda", "Budget"};
        for (int index = 0; index < Offered; ++index)
            names << QStringLiteral("Report %1").arg(1000 + index);
        return names;
    }

    std::unique_ptr<SlowRows> m_slow;
};

TEST_F(SelectDocumentsLongOfferTest, TheOfferEndsSortedWithTheHighlightMadeMeanwhile)
{
    ASSERT_TRUE(startOffer());
    ASSERT_LT(unselected()->count(), Offered) << "the offer goes in over several turns";
    const QString first = unselected()->item(0)->text();
    highlight(unselected(), first);
    ASSERT_TRUE(settle());

    EXPECT_EQ(listTexts(unselected()), offeredNames());
    const QList<QListWidgetItem*> highlighted = unselected()->selectedItems();
    ASSERT_EQ(highlighted.size(), 1);
    EXPECT_EQ(highlighted.first()->text(), first);
    // The highlight's mode stands: Add on, Add All waiting for a listing of its own, as after a
    // listing that went in at once.
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, true, false, false, false}));
}

TEST_F(SelectDocumentsLongOfferTest, AFolderOpenedWhileTheOfferGoesInOffersNothingOfIt)
{
    ASSERT_TRUE(startOffer());
    ASSERT_LT(unselected()->count(), Offered);
    ASSERT_TRUE(waitUntil([this] { return folders()->count() == 2; }));
    doubleClick(folders(), "Alpha");
    ASSERT_TRUE(settle());

    EXPECT_EQ(listTexts(folders()), QStringList({"Gamma"}));
    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_FALSE(waitUntil([this] { return unselected()->count() > 0; }, std::chrono::milliseconds(200)));
}

// Home's few hundred documents offered whole, then moved between the lists while each row that
// enters the selected list costs a millisecond: a move goes over many turns of the event loop,
// and the user acts on the dialog while it does.
class SelectDocumentsMidMoveTest;

struct MidMoveCase
{
    const char* name;
    // Clicks Add All; once the move is under way, what the user does.
    std::function<void(SelectDocumentsMidMoveTest&)> act;
    // What exec() returns: the dialog closed by the act, or still open (Running) until the test
    // presses Cancel once the lists settled.
    int result;
    // Whether every document ends chosen, or every one offered.
    bool allChosen;
};

constexpr int Running = -1;

class SelectDocumentsMidMoveTest : public SelectDocumentsLongOfferTest,
                                   public ::testing::WithParamInterface<MidMoveCase>
{
public:
    // Every document of Home and of its folders, in name order.
    static QStringList all()
    {
        QStringList names = offeredNames();
        names.insert(2, QStringLiteral("Draft"));
        names.insert(2, QStringLiteral("Charter"));
        return names;
    }
    // Clicks the button and checks that the move it started goes on over later turns.
    void clickMidMove(const char* button)
    {
        push(button)->click();
        ASSERT_GT(selected()->count(), 0) << button << ": the first rows move at once";
        ASSERT_GT(unselected()->count(), 0) << button << ": the move goes over several turns";
    }
    void click(const char* button) { push(button)->click(); }
    void pressOk() { ok()->click(); }
    void pressCancel()
    {
        child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    }
    void closeWindow() { m_dialog->close(); }
};

TEST_P(SelectDocumentsMidMoveTest, TheListsEndWholeSortedAndApart)
{
    const MidMoveCase& c = GetParam();
    m_dialog->hide();
    m_dialog->init();
    ASSERT_TRUE(settle());
    click("includeAllPushButton");
    ASSERT_TRUE(settle());
    ASSERT_EQ(listTexts(unselected()), all());
    m_slow = std::make_unique<SlowRows>(selected()->model());

    ModalDriver driver;
    ModalAnswer& answer = driver.next().run(
        [this, &c](QWidget*) {
            clickMidMove("addAllPushButton");
            c.act(*this);
        },
        "add all, then act while it moves");
    if (c.result == Running) {
        answer.run([](QWidget*) { ASSERT_TRUE(settle()); }, "settle").press(QDialogButtonBox::Cancel);
    }

    EXPECT_EQ(m_dialog->exec(), c.result == Running ? int(QDialog::Rejected) : c.result);
    EXPECT_TRUE(driver.verify());
    ASSERT_TRUE(settle());

    const QStringList chosen = listTexts(selected());
    const QStringList offered = listTexts(unselected());
    if (c.allChosen) {
        EXPECT_EQ(chosen, all());
        EXPECT_TRUE(offered.isEmpty());
    } else if (c.result == QDialog::Rejected) {
        // Closed mid-move: the rows not moved stay offered, each in one list only, and nothing
        // moves once the dialog closed.
        EXPECT_GT(offered.size(), 0);
        QStringList both = chosen + offered;
        both.sort();
        EXPECT_EQ(both, all());
        for (QStringList list : {chosen, offered}) {
            const QStringList shown = list;
            list.sort();
            EXPECT_EQ(shown, list) << "sorted by name";
        }
    } else {
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_EQ(offered, all());
    }
    // What the picker returns is what its selected list shows, in its order.
    const qelt::data::Documents returned = m_dialog->selectedDocuments();
    QStringList names;
    for (const auto& document : returned.document())
        names << QString::fromStdString(document.document_name());
    EXPECT_EQ(names, chosen);
}

INSTANTIATE_TEST_SUITE_P(Acts, SelectDocumentsMidMoveTest,
    ::testing::Values(
        // Ok waits for the move: the host reads every document, never half of them.
        MidMoveCase {
            "OkMidMove", [](SelectDocumentsMidMoveTest& t) { t.pressOk(); }, QDialog::Accepted, true},
        MidMoveCase {"CancelMidMove", [](SelectDocumentsMidMoveTest& t) { t.pressCancel(); },
            QDialog::Rejected, false},
        MidMoveCase {
            "CloseMidMove", [](SelectDocumentsMidMoveTest& t) { t.closeWindow(); }, QDialog::Rejected, false},
        // Cancel after Ok, while Ok waits for the move, still closes the dialog rejected.
        MidMoveCase {"OkThenCancelMidMove",
            [](SelectDocumentsMidMoveTest& test) {
                test.pressOk();
                test.pressCancel();
            },
            QDialog::Rejected, false},
        // Remove All takes back whatever Add All moved, and what it had still to move.
        MidMoveCase {"RemoveAllMidAddAll",
            [](SelectDocumentsMidMoveTest& t) { t.click("removeAllPushButton"); }, Running, false},
        // A second Add All neither doubles a row nor loses one.
        MidMoveCase {"AddAllMidAddAll", [](SelectDocumentsMidMoveTest& t) { t.click("addAllPushButton"); },
            Running, true},
        // Ok pressed after Remove All and Add All asked behind the move takes them all.
        MidMoveCase {"RemoveAllAddAllThenOk",
            [](SelectDocumentsMidMoveTest& test) {
                test.click("removeAllPushButton");
                test.click("addAllPushButton");
                test.pressOk();
            },
            QDialog::Accepted, true}),
    [](const ::testing::TestParamInfo<MidMoveCase>& info) { return std::string(info.param.name); });

TEST_F(SelectDocumentsTest, AnExcludedDocumentIsNeverOffered)
{
    m_dialog->addExcludedDocument(2);
    m_dialog->addExcludedDocument(4);
    m_dialog->addExcludedDocument(2);
    m_dialog->init();
    settle();
    m_widget->includeAll();
    settle();

    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Charter"}));
    for (const auto& request : received<qelt::data::SelectDocumentRequest>(common::opcode::SelectDocument)) {
        const std::set<int> excluded(
            request.exclude_document_id().begin(), request.exclude_document_id().end());
        EXPECT_EQ(excluded, (std::set<int> {2, 4}));
        EXPECT_EQ(request.exclude_document_id_size(), 2);
    }
}

TEST_F(SelectDocumentsTest, IncludeOffersTheDocumentsOfTheHighlightedFoldersAndDropsThem)
{
    m_dialog->init();
    settle();
    highlight(folders(), "Alpha");
    EXPECT_TRUE(push("includePushButton")->isEnabled());

    push("includePushButton")->click();
    settle();

    EXPECT_EQ(listTexts(folders()), QStringList({"Beta"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget", "Charter", "Draft"}));
    // Include off (nothing highlighted), Include All on, Add All on (documents listed).
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, true, false, false}));

    push("includeAllPushButton")->click();
    settle();

    EXPECT_EQ(folders()->count(), 0);
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, false, false}));
    EXPECT_EQ(m_modes.back(), m_widget->modeUnselectedListed);
}

TEST_F(SelectDocumentsTest, AddAndRemoveMoveDocumentsBetweenTheLists)
{
    m_dialog->init();
    settle();
    highlight(folders(), "Alpha");
    push("includePushButton")->click();
    settle();
    highlight(unselected(), "Draft");
    highlight(unselected(), "Agenda");

    push("addPushButton")->click();

    EXPECT_EQ(listTexts(selected()), QStringList({"Agenda", "Draft"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Budget", "Charter"}));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, true, false, true}));
    const qelt::data::Documents chosen = m_dialog->selectedDocuments();
    ASSERT_EQ(chosen.document_size(), 2);
    EXPECT_EQ(chosen.document(0).document_id(), 1);
    EXPECT_EQ(chosen.document(1).document_id(), 4);

    highlight(selected(), "Draft");
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, true, true, true}));
    push("removePushButton")->click();

    EXPECT_EQ(listTexts(selected()), QStringList({"Agenda"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Budget", "Charter", "Draft"}));
    EXPECT_TRUE(ok()->isEnabled());

    push("removeAllPushButton")->click();
    EXPECT_EQ(selected()->count(), 0);
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, true, false, false}));

    push("addAllPushButton")->click();
    EXPECT_EQ(listTexts(selected()), QStringList({"Agenda", "Budget", "Charter", "Draft"}));
    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, false, false, true}));
}

TEST_F(SelectDocumentsTest, ASelectedDocumentIsNotOfferedAgainNorTwice)
{
    m_widget->addDocument(document(3, "Charter"));
    m_dialog->init();
    settle();
    highlight(folders(), "Alpha");
    push("includePushButton")->click();
    settle();
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget", "Draft"}));

    // Removed from another folder's listing, it is offered once, whatever is included next.
    highlight(selected(), "Charter");
    push("removePushButton")->click();
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget", "Charter", "Draft"}));
    m_widget->includeFolder([] {
        qelt::data::Folder alpha;
        alpha.set_folder_id(101);
        return alpha;
    }());
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget", "Charter", "Draft"}));
}

TEST_F(SelectDocumentsTest, ARemovedDocumentStaysOfferedUntilTheNextNavigation)
{
    m_widget->addDocument(document(5, "Estimate"));
    m_dialog->init();
    settle();
    highlight(selected(), "Estimate");
    push("removePushButton")->click();
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget", "Estimate"}));
    EXPECT_EQ(m_modes.back(), m_widget->modeUnselectedListed);

    doubleClick(folders(), "Beta");

    EXPECT_EQ(folders()->count(), 0);
    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_EQ(m_modes.back(), m_widget->modeNoFolders);
}

TEST_F(SelectDocumentsTest, BackAndForwardWalkTheFoldersShown)
{
    m_dialog->init();
    settle();
    m_server.clearRequests();

    tool("backToolButton")->click();
    settle();
    tool("forwardToolButton")->click();
    settle();
    EXPECT_TRUE(receivedOpcodes().empty()) << "only the home folder in the history: nothing to go to";

    doubleClick(folders(), "Alpha");
    EXPECT_EQ(listTexts(folders()), QStringList({"Gamma"}));
    doubleClick(folders(), "Gamma");
    EXPECT_EQ(folders()->count(), 0);

    tool("backToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Gamma"}));
    tool("backToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"}));
    tool("backToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"}));

    // Opening a folder after stepping back keeps the forward history.
    doubleClick(folders(), "Beta");
    EXPECT_EQ(folders()->count(), 0);
    tool("forwardToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Gamma"}));
    tool("forwardToolButton")->click();
    settle();
    EXPECT_EQ(folders()->count(), 0);
    tool("forwardToolButton")->click();
    settle();
    EXPECT_EQ(folders()->count(), 0);

    std::vector<int> parents;
    for (const auto& request : received<qelt::data::SelectFolderRequest>(common::opcode::SelectFolder))
        parents.push_back(request.folder_parent_id());
    EXPECT_EQ(parents, (std::vector<int> {101, 103, 101, HomeFolderId, 102, 101, 103}));

    tool("homeToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Agenda", "Budget"}));
}

// Enter on a folder opens it, as a double-click does, and leaves the picker open: it does not
// go on to press OK.
TEST_F(SelectDocumentsTest, EnterOpensTheFolderAndLeavesThePickerOpen)
{
    m_dialog->show();
    m_dialog->init();
    settle();
    // A document chosen, so that OK would take Enter.
    highlight(folders(), "Alpha");
    push("includePushButton")->click();
    settle();
    highlight(unselected(), "Draft");
    push("addPushButton")->click();
    ASSERT_TRUE(ok()->isEnabled());
    // Alpha, whose documents are offered, left the folders: Beta is the first, and holds none.
    folders()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(folders(), Qt::Key_Home);
    ASSERT_EQ(folders()->currentItem()->text(), QStringLiteral("Beta"));
    m_server.clearRequests();
    QTest::keyClick(folders(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(receivedOpcodes().empty()) << "Beta was not opened";
    EXPECT_EQ(folders()->count(), 0);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), 0);
}

TEST_F(SelectDocumentsTest, AddingADocumentAlreadySelectedChangesNothing)
{
    m_widget->addDocument(document(1, "Agenda"));
    EXPECT_EQ(m_modes.back(), m_widget->modeSelectedListed);
    EXPECT_TRUE(ok()->isEnabled());
    m_modes.clear();

    m_widget->addDocument(document(1, "Agenda, renamed"));

    EXPECT_TRUE(m_modes.empty());
    EXPECT_EQ(listTexts(selected()), QStringList({"Agenda"}));
    EXPECT_TRUE(m_widget->isDocumentAdded(document(1, "")));
    EXPECT_FALSE(m_widget->isDocumentAdded(document(2, "Agenda")));
}

TEST_F(SelectDocumentsTest, AServerThatCannotBeReachedLeavesTheListsEmpty)
{
    MessageDispatcher::setServerPort(TestServer::unusedPort());

    m_dialog->init();
    settle();

    EXPECT_EQ(folders()->count(), 0);
    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_EQ(m_modes.back(), m_widget->modeNoFolders);
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
}

// A listing the server refuses says so over the list it was for rather than look like an empty
// folder; the other listing of the same step is shown as usual, and the next listing takes the
// notice away.
TEST_F(SelectDocumentsTest, ARefusedListingIsToldOverItsList)
{
    const struct
    {
        const char* name;
        int opcode;
        const char* refusedList;
        const char* listedList;
        QStringList listed;
    } cases[] = {
        {"folders", common::opcode::SelectFolder, "foldersListWidget", "unselectedDocumentsListWidget",
            {"Agenda", "Budget"}},
        {"documents", common::opcode::SelectDocument, "unselectedDocumentsListWidget", "foldersListWidget",
            {"Alpha", "Beta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.refuseNext(c.opcode, *common::sqlstate::pack("42501"));

        m_dialog->init();
        ASSERT_TRUE(settle());

        expectRefusalToldOver(c.refusedList, c.listedList, c.listed);
    }
}

TEST_F(SelectDocumentsTest, OkHandsBackTheChosenDocumentsInNameOrder)
{
    m_dialog->hide();
    m_dialog->setUserId(LoggedOnUserId);
    m_dialog->init();
    settle();
    ModalDriver driver;
    driver.next()
        .run([this](QWidget*) { EXPECT_FALSE(ok()->isEnabled()); }, "Ok disabled")
        .run(
            [this](QWidget*) {
                push("includeAllPushButton")->click();
                settle();
            },
            "include all")
        .run([this](QWidget*) { push("addAllPushButton")->click(); }, "add all")
        .press(QDialogButtonBox::Ok);

    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);

    EXPECT_TRUE(driver.verify());
    std::vector<std::string> names;
    const qelt::data::Documents chosen = m_dialog->selectedDocuments();
    for (const auto& document : chosen.document())
        names.push_back(document.document_name());
    EXPECT_EQ(names, (std::vector<std::string> {"Agenda", "Budget", "Charter", "Draft"}));
}

TEST_F(SelectDocumentsTest, ResetStartsOverAtHomeAndKeepsTheChosenDocuments)
{
    m_dialog->init();
    settle();
    highlight(unselected(), "Agenda");
    push("addPushButton")->click();
    doubleClick(folders(), "Alpha");
    EXPECT_EQ(listTexts(folders()), QStringList({"Gamma"}));

    child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Reset)->click();
    settle();

    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Budget"}));
    EXPECT_EQ(listTexts(selected()), QStringList({"Agenda"}));
    tool("backToolButton")->click();
    settle();
    EXPECT_EQ(listTexts(folders()), QStringList({"Alpha", "Beta"})) << "the history starts over";
}

} // namespace
