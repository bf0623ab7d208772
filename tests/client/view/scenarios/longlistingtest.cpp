// Every list a long listing fills goes in a slice at a time, the window taking events between the
// slices: the rows end in the order the list keeps (the server's, or sorted), a row the user
// selected meanwhile stays selected, a listing replaced while it goes in leaves only the rows of
// the new one, and a window closed while it goes in goes cleanly. Each row of these listings is
// made to cost a millisecond (SlowRows), so that a few hundred rows take many slices on any
// machine.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "gui/itemdata.h"
#include "gui/window/listingslices.h"
#include "network/exchangeflight.h"

#include "support/server/testserver.h"
#include "support/settle.h"
#include "support/slowrows.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// Rows of the first listing of each list; every later listing of it has three.
constexpr int LongListing = 500;
constexpr int ShortListing = 3;

std::string numbered(const char* prefix, int number)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %04d", prefix, number);
    return text;
}

// The names a listing of `count` rows gives, in the server's order: not in the order of the
// names, so that a sorted list has work to do.
std::vector<std::string> listedNames(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index)
        names.push_back(numbered(prefix, (index * 7919) % count));
    return names;
}

class LongListings;

struct LongList
{
    const char* name;
    // Has the server answer the first listing with LongListing rows and each later one with
    // ShortListing rows of another name.
    std::function<void(LongListings&)> serve;
    // Opens the window: its listing goes out, or goes out with list().
    std::function<QWidget*(LongListings&)> open;
    // What the user does that lists the window's list (nothing, when opening it lists), and that
    // lists it anew; neither waits for the listing.
    std::function<void(QWidget*)> list;
    std::function<void(QWidget*)> listAnew;
    std::function<QAbstractItemView*(QWidget*)> view;
    // The text that names a row.
    int column;
    // The prefix of the names of the first listing's rows and of a later one's.
    const char* first;
    const char* later;
    // Whether the list keeps its rows sorted (by its sort column) or in the server's order.
    bool sorted;
};

void PrintTo(const LongList& list, std::ostream* os)
{
    *os << list.name;
}

class LongListings : public ScenarioFixture, public ::testing::WithParamInterface<LongList>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::activate;
    using ScenarioFixture::console;
    using ScenarioFixture::m_server;
    using ScenarioFixture::m_user;
    using ScenarioFixture::request;

    // Serves the listing of the opcode: the first with LongListing records, the later ones with
    // ShortListing, each made by `make` from its index and name; requests that `other` says
    // are not this listing get the reply `other` gives.
    template <typename Reply>
    void serveListing(int opcode, const std::function<void(Reply&, int index, const std::string& name)>& make,
        const char* first, const char* later,
        const std::function<bool(const ServerRequest&, std::string*)>& other = nullptr)
    {
        const auto served = std::make_shared<int>(0);
        m_server.setHandler(opcode, [=](const ServerRequest& request) {
            std::string otherReply;
            if (other && other(request, &otherReply))
                return ServerReply::ok(otherReply);
            const bool isFirst = (*served)++ == 0;
            Reply reply;
            int index = 0;
            for (const std::string& name :
                listedNames(isFirst ? first : later, isFirst ? LongListing : ShortListing))
                make(reply, index++, name);
            return ServerReply::ok(reply.SerializeAsString());
        });
    }

    // The names of the list's rows, in the order it shows them.
    static QStringList rows(const QAbstractItemView* view, int column)
    {
        QStringList names;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, column).data().toString();
        return names;
    }

    // The names the list ends with once the listing is in: the server's order, or sorted as the
    // list sorts.
    static QStringList expected(const LongList& list, const char* prefix, int count)
    {
        QStringList names;
        for (const std::string& name : listedNames(prefix, count))
            names << QString::fromStdString(name);
        if (list.sorted)
            names.sort();
        return names;
    }
};

QWidget* openedBrowser(LongListings& t)
{
    const QList<DocumentBrowserView*> browsers = t.request<DocumentBrowserView>(-26, 1, std::string());
    return browsers.size() == 1 ? browsers.first() : nullptr;
}

void openHomeFolder(QWidget* window)
{
    QListWidget* side = static_cast<DocumentBrowserView*>(window)->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
}

void openRootMessageFolder(QWidget* window)
{
    auto* folders = window->findChild<MessageBrowserSidePaneTreeWidget*>();
    folders->setCurrentItem(folders->getRootItem());
    emit static_cast<QTreeWidget*>(folders)->itemClicked(folders->getRootItem(), 0);
}

const LongList longLists[] = {
    {"DocumentBrowser",
        [](LongListings& t) {
            t.serveListing<qelt::data::SelectDocumentReply>(
                op::SelectDocument,
                [&t](qelt::data::SelectDocumentReply& reply, int index, const std::string& name) {
                    qelt::data::Document* document = reply.add_document();
                    document->set_document_id(1000 + index);
                    document->set_document_folder_id(t.m_user.user_folder_id());
                    document->set_document_name(name);
                },
                "Report", "Memo");
            t.m_server.setHandler(op::SelectFolder, [](const ServerRequest&) {
                return ServerReply::ok(qelt::data::SelectFolderReply().SerializeAsString());
            });
        },
        openedBrowser, openHomeFolder, openHomeFolder,
        [](QWidget* window) -> QAbstractItemView* {
            return static_cast<DocumentBrowserView*>(window)->mainPane();
        },
        0, "Report", "Memo", false},
    {"HeldDocumentKeys",
        [](LongListings& t) {
            t.serveListing<qelt::data::SelectDocumentKeyReply>(
                op::SelectDocumentKey,
                [&t](qelt::data::SelectDocumentKeyReply& reply, int index, const std::string& name) {
                    qelt::data::DocumentKey* key = reply.add_document_key();
                    key->mutable_document_key_document()->set_document_id(1000 + index);
                    key->mutable_document_key_document()->set_document_name(name);
                    *key->mutable_document_key_user() = t.m_user;
                    key->mutable_document_key_owner()->set_user_id(t.m_user.user_id() + 1);
                    key->mutable_document_key_owner()->set_user_last_name("Owner");
                    key->set_document_key_document_revision("9999-12-31 00:00:00");
                    key->mutable_document_key_security_descriptor()->set_active((1 << 20) - 1);
                    key->mutable_document_key_security_descriptor()->set_permissions(1);
                },
                "Plan", "Note");
        },
        [](LongListings& t) -> QWidget* {
            LongListings::action(t.console(), "DocumentKeys")->trigger();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* keys = qobject_cast<DocumentKeysView*>(widget))
                    return keys;
            }
            return nullptr;
        },
        [](QWidget*) {}, [](QWidget* window) { LongListings::action(window, "Refresh")->trigger(); },
        [](QWidget* window) -> QAbstractItemView* { return window->findChild<QTreeWidget*>(); }, 1, "Plan",
        "Note", false},
    {"MessageList",
        [](LongListings& t) {
            const int self = t.m_user.user_id();
            const int root = t.m_user.user_message_folder_id();
            t.serveListing<qelt::data::SelectMessageReply>(
                op::SelectMessage,
                [self, root](qelt::data::SelectMessageReply& reply, int index, const std::string& name) {
                    qelt::data::Message* message = reply.add_message();
                    message->set_message_id(1000 + index);
                    message->set_message_user_id(self);
                    message->set_message_folder_id(root);
                    message->set_message_subject(name);
                    message->set_message_creation_date("2026-01-05 10:00:00");
                    // One date for all: the list keeps ties in the order they came, and sorted
                    // by subject below.
                    message->set_message_modification_date("2026-01-06 10:00:00");
                    message->mutable_message_security_descriptor()->set_permissions(0x381);
                },
                "Subject", "Topic");
            qelt::data::SelectMessageUserReply names;
            names.add_message()->mutable_message_recipient()->set_user_last_name("Archer");
            // The received messages (none), and the To names of each row.
            t.m_server.setHandler(
                op::SelectMessageUser, [toNames = names.SerializeAsString()](const ServerRequest& request) {
                    qelt::data::SelectMessageUserRequest select;
                    select.ParseFromString(request.payload);
                    return ServerReply::ok(select.has_message_user_message_id()
                            ? toNames
                            : qelt::data::SelectMessageUserReply().SerializeAsString());
                });
            t.m_server.setHandler(op::SelectMessageFolder, [](const ServerRequest&) {
                return ServerReply::ok(qelt::data::SelectMessageFolderReply().SerializeAsString());
            });
        },
        [](LongListings& t) -> QWidget* {
            const QList<MessageBrowserView*> browsers = t.request<MessageBrowserView>(-29, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            browsers.first()->findChild<MessageBrowserMainPaneTreeWidget*>()->sortByColumn(
                MessageBrowserMainPaneTreeWidget::SubjectColumn, Qt::AscendingOrder);
            return browsers.first();
        },
        openRootMessageFolder, openRootMessageFolder,
        [](QWidget* window) -> QAbstractItemView* {
            return window->findChild<MessageBrowserMainPaneTreeWidget*>();
        },
        MessageBrowserMainPaneTreeWidget::SubjectColumn, "Subject", "Topic", true},
};

std::string listName(const ::testing::TestParamInfo<LongList>& info)
{
    return info.param.name;
}

// Opens the window of the list and starts its long listing, each of its rows costing a
// millisecond, and waits until its first rows are in and every answer of the listing came (the
// window has done what it does once its load is in): the rest of the rows is still to come.
struct Listing
{
    Listing(LongListings& t, const LongList& list)
    {
        list.serve(t);
        window = list.open(t);
        if (!window)
            return;
        view = list.view(window);
        if (!view)
            return;
        // Before the listing that opening the window sent can land.
        slow = std::make_unique<SlowRows>(view->model());
        LongListings::activate(window);
        list.list(window);
        started
            = waitUntil([this] { return view->model()->rowCount() > 0 && ExchangeFlight::inFlight() == 0; });
    }

    QPointer<QWidget> window;
    QPointer<QAbstractItemView> view;
    std::unique_ptr<SlowRows> slow;
    bool started = false;
};

} // namespace

TEST_P(LongListings, RowsGoInWhileTheWindowTakesEventsAndASelectionMadeMeanwhileStays)
{
    const LongList& list = GetParam();
    Listing listing(*this, list);
    ASSERT_TRUE(listing.started);
    const int firstRows = listing.view->model()->rowCount();
    EXPECT_LT(firstRows, LongListing) << "the rows go in over several turns";
    EXPECT_GT(ListingSlices::listsBusy(), 0);
    // The user selects a row among the first.
    const QModelIndex chosen = listing.view->model()->index(firstRows - 1, list.column);
    const QString chosenName = chosen.data().toString();
    listing.view->setCurrentIndex(chosen);
    ASSERT_TRUE(settle());

    EXPECT_EQ(rows(listing.view, list.column), expected(list, list.first, LongListing));
    const QModelIndex current = listing.view->currentIndex();
    EXPECT_EQ(current.siblingAtColumn(list.column).data().toString(), chosenName);
    const QModelIndexList selected = listing.view->selectionModel()->selectedRows(list.column);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), chosenName);
}

TEST_P(LongListings, AListingReplacedMidwayLeavesOnlyTheNewRows)
{
    const LongList& list = GetParam();
    Listing listing(*this, list);
    ASSERT_TRUE(listing.started);
    ASSERT_LT(listing.view->model()->rowCount(), LongListing);
    list.listAnew(listing.window);
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows(listing.view, list.column), expected(list, list.later, ShortListing));
    // Nothing of the listing replaced comes afterwards.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(waitUntil(
        [&] { return listing.view->model()->rowCount() != ShortListing; }, std::chrono::milliseconds(200)));
}

TEST_P(LongListings, AWindowClosedWhileItsListingGoesInGoesCleanly)
{
    const LongList& list = GetParam();
    Listing listing(*this, list);
    ASSERT_TRUE(listing.started);
    ASSERT_GT(ListingSlices::listsBusy(), 0);
    listing.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(listing.window.isNull());
    EXPECT_EQ(ListingSlices::listsBusy(), 0);
    EXPECT_TRUE(settle());
}

// A folder that goes in a slice at a time learns, before its last rows are in, that one of them
// was renamed and another deleted (news of another window's writes): each row ends as the news
// left it, not as the listing had it.
class LongFolder : public LongListings
{
};

TEST_F(LongFolder, NewsLearntWhileTheFolderGoesInReachesTheRowsStillToCome)
{
    Listing listing(*this, longLists[0]);
    ASSERT_TRUE(listing.started);
    auto* pane = static_cast<MainPaneListWidget*>(listing.view.data());
    const int last = 1000 + LongListing - 1;
    ASSERT_FALSE(pane->hasItem(DocumentItemType, last));
    ASSERT_FALSE(pane->hasItem(DocumentItemType, last - 1));
    qelt::data::Document renamed;
    renamed.set_document_id(last);
    renamed.set_document_name("Renamed meanwhile");
    pane->updateDocumentItem(renamed);
    pane->removeDocumentItem(last - 1);
    ASSERT_TRUE(settle());

    EXPECT_EQ(pane->itemText(DocumentItemType, last), QStringLiteral("Renamed meanwhile"));
    EXPECT_FALSE(pane->hasItem(DocumentItemType, last - 1));
    EXPECT_EQ(pane->count(), LongListing - 1);
}

// The permissions of every message shown (View Permissions checked): the rows of a listing that
// go in after its first slice show theirs too.
class LongMessageList : public LongListings
{
};

TEST_F(LongMessageList, RowsThatGoInLaterShowTheirPermissionsWhenTheyAreViewed)
{
    const LongList& list = longLists[2];
    list.serve(*this);
    QWidget* window = list.open(*this);
    ASSERT_NE(window, nullptr);
    action(window, "ViewPermissions")->setChecked(true);
    QAbstractItemView* view = list.view(window);
    const SlowRows slow(view->model());
    list.list(window);
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() > 0 && ExchangeFlight::inFlight() == 0; }));
    ASSERT_LT(view->model()->rowCount(), LongListing);
    ASSERT_TRUE(settle());

    auto* tree = static_cast<QTreeWidget*>(view);
    ASSERT_EQ(tree->topLevelItemCount(), LongListing);
    int collapsed = 0;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        collapsed += tree->topLevelItem(row)->isExpanded() ? 0 : 1;
    EXPECT_EQ(collapsed, 0);
}

// The user clicks the sorted column's header while the rows go in: the click turns the order,
// and the list ends in it, every row sorted, not in the order it had when the listing began.
TEST_F(LongMessageList, AHeaderClickedWhileTheRowsGoInSortsThemAll)
{
    const LongList& list = longLists[2];
    Listing listing(*this, list);
    ASSERT_TRUE(listing.started);
    ASSERT_GT(ListingSlices::listsBusy(), 0);
    auto* tree = static_cast<QTreeWidget*>(listing.view.data());
    QHeaderView* header = tree->header();
    ASSERT_EQ(header->sortIndicatorSection(), list.column);
    ASSERT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const QPoint section(
        header->sectionViewportPosition(list.column) + header->sectionSize(list.column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section);
    ASSERT_GT(ListingSlices::listsBusy(), 0) << "the click landed once the rows were in";
    ASSERT_TRUE(settle());

    EXPECT_EQ(header->sortIndicatorSection(), list.column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList descending = expected(list, list.first, LongListing);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(rows(listing.view, list.column), descending);
}

INSTANTIATE_TEST_SUITE_P(EveryLongList, LongListings, ::testing::ValuesIn(longLists), listName);

} // namespace talvessa::test
