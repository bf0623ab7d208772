#include "messagesfixture.h"

#include "client/component/actionprogress.h"
#include "client/component/exchangeprogressdialog.h"
#include "client/view/messages/messagelistrecipientreader.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"
#include "gui/window/panenotice.h"

#include "support/rowsinview.h"
#include "support/server/replygate.h"

#include "support/server/store.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"
#include "support/timeoutfactor.h"

#include "opcode.h"
#include "selectmessageuserrequest3.pb.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

using talvessa::test::ReplyFrame;
using talvessa::test::ServerReply;

namespace messagestest {
namespace {

using Pane = MessageBrowserMainPaneTreeWidget;
using namespace std::chrono_literals;

// Calls `painting` as the widget is about to paint.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* widget, std::function<void()> painting)
        : m_painting(std::move(painting))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painting();
        return false;
    }

private:
    std::function<void()> m_painting;
};

// A root folder of far more messages than the list shows at once, each to one of three users,
// so that the To names of the rows out of view are read after those in view.
class BrowserRecipientsTest : public MessagesFixture
{
protected:
    static constexpr int Listed = 300;
    static constexpr int FirstId = 1000;

    BrowserRecipientsTest()
    {
        const int to[] = {Cid, Ann, Bob};
        for (int index = 0; index < Listed; ++index) {
            char subject[32];
            char modified[32];
            std::snprintf(subject, sizeof subject, "Message %03d", index);
            std::snprintf(
                modified, sizeof modified, "2026-03-%02d %02d:%02d:00", 1 + index / 60, 8, index % 60);
            m_store->addMessage(
                message(FirstId + index, Self, Root, subject, "<p>Body</p>", modified, 0x381));
            m_store->addRecipient(FirstId + index, to[index % 3], qelt::data::Message::TO);
            m_names[FirstId + index] = nameOf(to[index % 3]);
        }
        m_names[Plans] = nameOf(Ann);
        m_names[Lunch] = nameOf(Self);
        m_names[Budget] = nameOf(Ann);
        m_names[Memo] = nameOf(Self);
    }

    ~BrowserRecipientsTest() override
    {
        m_server.setFrameHook(nullptr);
        m_server.setRequestHook({});
    }

    static QString nameOf(int user)
    {
        switch (user) {
        case Ann:
            return QStringLiteral("Archer, Ann Beth");
        case Bob:
            return QStringLiteral("Baker, Bob");
        case Cid:
            return QStringLiteral("Cole, Cid");
        default:
            return QStringLiteral("Last, First Middle");
        }
    }

    // Every reply of the server takes this long from now on.
    void slowReplies(std::chrono::milliseconds delay)
    {
        m_server.setFrameHook([delay](ReplyFrame&) { std::this_thread::sleep_for(delay); });
    }

    // Opens a browser and clicks "Messages"; the event loop has not run since, and the listings
    // are on their way.
    MessageBrowserView* listRoot()
    {
        MessageBrowserView* browser = openBrowser();
        if (browser) {
            m_server.clearRequests();
            clickOnly(sidePane(browser), sidePane(browser)->getRootItem());
        }
        return browser;
    }

    // Every name read fails with the reply given; the listings are answered by the store.
    void failNameReads(const ServerReply& failure)
    {
        talvessa::test::Store* store = m_store;
        m_server.setHandler(common::opcode::SelectMessageUser,
            [failure, store](const talvessa::test::ServerRequest& request) {
                qelt::data::SelectMessageUserRequest read;
                if (read.ParseFromString(request.payload) && read.has_message_user_message_id())
                    return failure;
                return store->answer(Self, request).value_or(ServerReply::error(5, 2));
            });
    }

    // How often the server was asked whom each message went to (the listing of the received
    // messages names no message). The page the viewer shows reads the To and the Cc names of its
    // messages together, the list the To names alone: `listAlone` takes a To read off for each Cc
    // read, leaving the list's.
    std::map<int, int> namesReads(bool listAlone) const
    {
        std::map<int, int> reads;
        for (const auto& read :
            received<qelt::data::SelectMessageUserRequest>(common::opcode::SelectMessageUser)) {
            if (read.has_message_user_message_id())
                reads[read.message_user_message_id()]
                    += listAlone && read.message_user_field() == qelt::data::Message::CC ? -1 : 1;
        }
        return reads;
    }

    // The exchanges the client started, while `flights` watched, by the request that reads a
    // message's recipients (and lists the received messages).
    static long readsStarted(const FlightsSeen& flights)
    {
        return std::count_if(
            flights.started.begin(), flights.started.end(), [](const std::pair<int, int>& flight) {
                return flight.first == common::opcode::SelectMessageUser;
            });
    }

    static int idOf(const QTreeWidgetItem* row)
    {
        return row->data(0, Pane::StoredMessageRole).value<qelt::data::Message>().message_id();
    }

    // The messages whose rows are named, in the order their names are set, from now on.
    static std::shared_ptr<const std::vector<int>> namedInTurn(QTreeWidget* pane)
    {
        auto named = std::make_shared<std::vector<int>>();
        QObject::connect(pane->model(), &QAbstractItemModel::dataChanged, pane,
            [pane, named](const QModelIndex& first, const QModelIndex& last) {
                if (first.parent().isValid() || first.column() > Pane::ToColumn || last.column() < Pane::ToColumn)
                    return;
                for (int row = first.row(); row <= last.row(); ++row) {
                    const QTreeWidgetItem* item = pane->topLevelItem(row);
                    if (item && !item->text(Pane::ToColumn).isEmpty()
                        && std::find(named->begin(), named->end(), idOf(item)) == named->end())
                        named->push_back(idOf(item));
                }
            });
        return named;
    }

    // How many message rows show no To names yet.
    static int unnamed(const QTreeWidget* pane)
    {
        int count = 0;
        for (int index = 0; index < pane->topLevelItemCount(); ++index)
            count += pane->topLevelItem(index)->text(Pane::ToColumn).isEmpty() ? 1 : 0;
        return count;
    }

    // Runs the event loop until every row is named, for ten seconds at most.
    static void untilNamed(const QTreeWidget* pane)
    {
        talvessa::test::waitUntil([pane] { return unnamed(pane) == 0; }, 10s);
    }

    // The row chosen after a listing shows its message in the viewer, whose page reads the
    // recipients of the message and of those it replies to for itself, besides the list's reads
    // of their names.
    void expectEveryRowNamedOnce(const QTreeWidget* pane)
    {
        std::map<int, int> reads = namesReads(false);
        std::set<int> paged;
        if (pane->selectedItems().size() == 1) {
            for (auto message = pane->selectedItems()
                                    .first()
                                    ->data(0, Pane::StoredMessageRole)
                                    .value<qelt::data::Message>();
                 message.message_id() > 0 && paged.insert(message.message_id()).second;) {
                const auto parent = m_store->message(message.message_parent_id());
                message = parent.value_or(qelt::data::Message());
            }
        }
        for (int index = 0; index < pane->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = pane->topLevelItem(index);
            SCOPED_TRACE(row->text(Pane::SubjectColumn).toStdString());
            EXPECT_EQ(row->text(Pane::ToColumn), m_names[idOf(row)]);
            if (paged.count(idOf(row)) > 0)
                EXPECT_GE(reads[idOf(row)], 1);
            else
                EXPECT_EQ(reads[idOf(row)], 1);
        }
        // No read names a message without a row.
        std::vector<int> rowless;
        for (const auto& [id, count] : reads) {
            if (count > 0 && !std::any_of(m_names.begin(), m_names.end(),
                    [id = id](const auto& named) { return named.first == id; }))
                rowless.push_back(id);
        }
        EXPECT_EQ(reads.size(), static_cast<std::size_t>(pane->topLevelItemCount()))
            << ::testing::PrintToString(rowless);
    }

    std::map<int, QString> m_names; // the To names the server holds, by message
};

// The rows in view are named first, the others afterwards, a few reads on their way at a time,
// while the window takes the user's input.
TEST_F(BrowserRecipientsTest, TheRowsInViewAreNamedFirstAndTheOthersAfterwards)
{
    const struct
    {
        const char* name;
        std::chrono::milliseconds reply;
    } cases[] = {
        {"replies within a moment", 2ms},
        {"replies waited for", 15ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slowReplies(c.reply);
        MessageBrowserView* browser = listRoot();
        ASSERT_NE(browser, nullptr);
        QTreeWidget* pane = mainPane(browser);
        // The reads go out on connections of their own and reach the server in any order; they
        // land in the client in the order it sent them, each naming its row.
        const std::shared_ptr<const std::vector<int>> named = namedInTurn(pane);

        std::vector<QTreeWidgetItem*> inView;
        const auto inViewNamed = [&] {
            inView = talvessa::test::topRowsInView(*pane);
            return inView.size() > 5u
                && std::all_of(inView.begin(), inView.end(),
                    [](const QTreeWidgetItem* row) { return !row->text(Pane::ToColumn).isEmpty(); });
        };
        ASSERT_TRUE(QTest::qWaitFor(inViewNamed, talvessa::test::scaledMs(10000)))
            << unnamed(pane) << " of " << pane->topLevelItemCount() << " rows unnamed";
        const int rows = pane->topLevelItemCount();
        ASSERT_GT(rows, Listed);
        ASSERT_LT(inView.size(), 100u);
        const std::vector<int> reads = *named;
        ASSERT_GE(reads.size(), inView.size());
        // The rows in view are read before any other, top to bottom. The view may make a row
        // current as it takes the focus, whenever the window system gives it: that row, in view,
        // goes before the rows in view still waiting from then on.
        const int current = pane->currentItem() ? idOf(pane->currentItem()) : 0;
        std::vector<int> readInView(reads.begin(), reads.begin() + static_cast<std::ptrdiff_t>(inView.size()));
        std::vector<int> topToBottom;
        for (const QTreeWidgetItem* row : inView) {
            EXPECT_EQ(row->text(Pane::ToColumn), m_names[idOf(row)]);
            EXPECT_NE(std::find(readInView.begin(), readInView.end(), idOf(row)), readInView.end())
                << idOf(row) << " was not read with the rows in view";
            topToBottom.push_back(idOf(row));
        }
        readInView.erase(std::remove(readInView.begin(), readInView.end(), current), readInView.end());
        topToBottom.erase(std::remove(topToBottom.begin(), topToBottom.end(), current), topToBottom.end());
        EXPECT_EQ(readInView, topToBottom);
        // Only a few reads are on their way at once: most rows are still to come.
        EXPECT_GT(unnamed(pane), 0);

        untilNamed(pane);
        expectEveryRowNamedOnce(pane);
        settle();
    }
}

// After a listing the current row, when it is in view, is the first whose names are asked for,
// then the other rows in view top to bottom. Whatever the list's order, a listing leaves the
// keyboard on its top row.
TEST_F(BrowserRecipientsTest, TheCurrentRowInViewIsNamedFirst)
{
    const struct
    {
        const char* name;
        int column;
        Qt::SortOrder order;
    } cases[] = {
        {"by subject, A to Z", Pane::SubjectColumn, Qt::AscendingOrder},
        {"by subject, Z to A", Pane::SubjectColumn, Qt::DescendingOrder},
        {"newest first", Pane::ModifiedColumn, Qt::DescendingOrder},
        {"oldest first", Pane::ModifiedColumn, Qt::AscendingOrder},
    };
    slowReplies(2ms);
    MessageBrowserView* browser = listRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    settle();
    untilNamed(pane);
    // Where the current row was among the rows in view, case by case (-1: out of view).
    std::vector<int> currentAt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->sortByColumn(c.column, c.order);
        m_server.clearRequests();
        const std::shared_ptr<const std::vector<int>> named = namedInTurn(pane);
        action(browser, "Refresh")->trigger();

        std::vector<QTreeWidgetItem*> inView;
        // The rows listed before stay until the new ones come: the rows in view are named once
        // their names were asked for again.
        const auto inViewNamed = [&] {
            inView = talvessa::test::topRowsInView(*pane);
            return pane->topLevelItemCount() > Listed && inView.size() > 5u && named->size() >= inView.size()
                && std::all_of(inView.begin(), inView.end(),
                    [](const QTreeWidgetItem* row) { return !row->text(Pane::ToColumn).isEmpty(); });
        };
        ASSERT_TRUE(QTest::qWaitFor(inViewNamed, talvessa::test::scaledMs(10000)))
            << unnamed(pane) << " of " << pane->topLevelItemCount() << " rows unnamed";
        const QTreeWidgetItem* current = pane->currentItem();
        ASSERT_NE(current, nullptr);
        while (current->parent())
            current = current->parent();
        std::vector<int> expected;
        for (const QTreeWidgetItem* row : inView)
            expected.push_back(idOf(row));
        const auto found = std::find(expected.begin(), expected.end(), idOf(current));
        currentAt.push_back(found == expected.end() ? -1 : int(found - expected.begin()));
        if (found != expected.end())
            std::rotate(expected.begin(), found, found + 1);
        const std::vector<int> reads = *named;
        ASSERT_GE(reads.size(), expected.size());
        EXPECT_EQ(std::vector<int>(reads.begin(), reads.begin() + std::ptrdiff_t(expected.size())), expected);

        untilNamed(pane);
        expectEveryRowNamedOnce(pane);
        settle();
    }
    // Whatever the order, the listing leaves the keyboard on the top row, in view.
    EXPECT_EQ(currentAt, std::vector<int>(std::size(cases), 0)) << ::testing::PrintToString(currentAt);
}

// Rows scrolled into view are named before the rows still out of view.
TEST_F(BrowserRecipientsTest, RowsScrolledIntoViewAreNamedNext)
{
    slowReplies(2ms);
    MessageBrowserView* browser = listRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->topLevelItemCount() > Listed; }, talvessa::test::scaledMs(10000)));
    ASSERT_GT(unnamed(pane), 0);

    pane->scrollToBottom();
    QCoreApplication::processEvents();
    const std::vector<QTreeWidgetItem*> inView = talvessa::test::topRowsInView(*pane);
    ASSERT_GT(inView.size(), 5u);
    const auto allNamed = [&inView] {
        return std::all_of(inView.begin(), inView.end(),
            [](const QTreeWidgetItem* row) { return !row->text(Pane::ToColumn).isEmpty(); });
    };
    // The screen shows each name as it comes: the list is painted again once the last of them is
    // in (the rows out of view are named without a repaint).
    auto namedPainted = std::make_shared<bool>(false);
    const PaintWatch paints(
        pane->viewport(), [allNamed, namedPainted] { *namedPainted = *namedPainted || allNamed(); });
    ASSERT_TRUE(QTest::qWaitFor(allNamed, talvessa::test::scaledMs(10000)));
    for (const QTreeWidgetItem* row : inView)
        EXPECT_EQ(row->text(Pane::ToColumn), m_names[idOf(row)]) << row->text(Pane::SubjectColumn).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([namedPainted] { return *namedPainted; }, talvessa::test::scaledMs(10000)));
    // The rows in the middle wait for them.
    EXPECT_GT(unnamed(pane), 0);
    untilNamed(pane);
    expectEveryRowNamedOnce(pane);
    settle();
}

// The names of every row in view are asked for together, as the rows are shown: they are named
// one round trip later, not one round trip for every few rows. The rows out of view wait, but for
// those scrolled into view, which are asked for as they come.
TEST_F(BrowserRecipientsTest, TheRowsInViewAreAskedForTogether)
{
    // The names of the folder's many rows wait at the server, all of them, until the test lets
    // them go.
    struct Held
    {
        std::mutex mutex;
        std::set<int> ids;
    };
    const auto held = std::make_shared<Held>();
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    m_server.setRequestHook([gate, held](const talvessa::test::ServerRequest& request) {
        qelt::data::SelectMessageUserRequest read;
        if (request.majorOpcode != common::opcode::SelectMessageUser || !read.ParseFromString(request.payload)
            || !read.has_message_user_message_id() || read.message_user_message_id() < FirstId)
            return;
        {
            const std::lock_guard<std::mutex> lock(held->mutex);
            held->ids.insert(read.message_user_message_id());
        }
        gate->hold();
    });
    struct Open
    {
        std::shared_ptr<talvessa::test::ReplyGate> gate;
        ~Open() { gate->open(); }
    } open {gate};
    const auto heldIds = [held] {
        const std::lock_guard<std::mutex> lock(held->mutex);
        return held->ids;
    };

    FlightsSeen flights;
    const auto recipientReads = [&flights] { return readsStarted(flights); };
    MessageBrowserView* browser = listRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    std::set<int> inView;
    const auto everyRowInViewAskedFor = [&] {
        if (pane->topLevelItemCount() <= Listed)
            return false;
        inView.clear();
        for (const QTreeWidgetItem* row : talvessa::test::topRowsInView(*pane)) {
            if (idOf(row) >= FirstId)
                inView.insert(idOf(row));
        }
        return heldIds() == inView;
    };
    ASSERT_TRUE(talvessa::test::waitUntil(everyRowInViewAskedFor))
        << heldIds().size() << " reads at the server, " << inView.size() << " rows in view";
    ASSERT_GT(inView.size(), std::size_t(MessageListRecipientReader::MaximumReads));
    // None of the rows out of view is asked for while those in view wait.
    const long started = recipientReads();
    ASSERT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(recipientReads(), started);
    EXPECT_EQ(heldIds(), inView);

    // Rows scrolled into view are asked for as they come into view, though no read before them
    // has landed to start them.
    const std::vector<QTreeWidgetItem*> shown = talvessa::test::topRowsInView(*pane);
    ASSERT_FALSE(shown.empty());
    const int below = pane->indexOfTopLevelItem(shown.back()) + 5;
    ASSERT_LT(below, pane->topLevelItemCount());
    pane->scrollToItem(pane->topLevelItem(below), QAbstractItemView::PositionAtBottom);
    std::set<int> everInView = inView;
    ASSERT_TRUE(talvessa::test::waitUntil([&] {
        for (const QTreeWidgetItem* row : talvessa::test::topRowsInView(*pane)) {
            if (idOf(row) >= FirstId)
                everInView.insert(idOf(row));
        }
        return heldIds() == everInView;
    })) << heldIds().size()
        << " reads at the server, " << everInView.size() << " rows in view so far";
    EXPECT_GT(everInView.size(), inView.size());

    gate->open();
    untilNamed(pane);
    expectEveryRowNamedOnce(pane);
    m_server.setRequestHook({});
    settle();
}

// A list sorted by To is in the order of its names once they are all in, and so is a new listing.
TEST_F(BrowserRecipientsTest, SortingByToWaitsForEveryName)
{
    slowReplies(1ms);
    MessageBrowserView* browser = listRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->topLevelItemCount() > Listed; }, talvessa::test::scaledMs(10000)));
    ASSERT_GT(unnamed(pane), 0);

    QHeaderView* header = pane->header();
    const QPoint section(
        header->sectionViewportPosition(Pane::ToColumn) + header->sectionSize(Pane::ToColumn) / 2,
        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section);
    EXPECT_EQ(header->sortIndicatorSection(), Pane::ToColumn);

    const auto expectSortedByName = [&] {
        EXPECT_EQ(unnamed(pane), 0);
        QStringList names;
        for (int index = 0; index < pane->topLevelItemCount(); ++index)
            names << pane->topLevelItem(index)->text(Pane::ToColumn);
        if (header->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(names.begin(), names.end());
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        EXPECT_EQ(names.first(), nameOf(Ann));
        EXPECT_EQ(names.last(), nameOf(Self));
        expectEveryRowNamedOnce(pane);
    };
    settle();
    expectSortedByName();

    // Sorted by To, a new listing sorts its rows once their names are in.
    m_server.clearRequests();
    action(browser, "Refresh")->trigger();
    settle();
    expectSortedByName();
}

// A To read that fails marks its row, not the list: its To column says that the names were not
// read, and why; the status bar says it once, as names not read, never as messages not listed, and
// no notice covers the rows. A refusal concerns its message alone: the other rows are read on. A
// read without a reply ends the reading: only the reads on their way when it landed were made,
// and every row still waiting is marked. A new listing reads them all again and the marks go.
// The row the listing chooses, shown once the keys rest on it, says apart that its page failed.
TEST_F(BrowserRecipientsTest, ARowWhoseNamesCannotBeReadIsMarkedOnItsOwn)
{
    const QString refused = QStringLiteral("The server refused the request: unknown error (error 5, 2).");
    const QString pageText = QStringLiteral("Part of the message's page could not be read from the server. ");
    const QString unreadable = QStringLiteral("The server's reply could not be read.");
    const struct
    {
        const char* name;
        std::function<void()> fail;
        QString why; // empty: whatever the client says of a read without a reply
        bool readsOn; // whether the other rows are read after the failure
    } cases[] = {
        {"refused", [this] { failNameReads(ServerReply::error(5, 2)); }, refused, true},
        {"unreadable reply", [this] { failNameReads(ServerReply::ok(std::string("\xff\xff\xff", 3))); },
            unreadable, true},
        {"no reply",
            [this] {
                // The received messages' listing goes through; every reply after it, the names',
                // is cut before its first byte.
                auto listed = std::make_shared<std::atomic<bool>>(false);
                m_server.setFrameHook([listed](ReplyFrame& frame) {
                    if (frame.header[5] == common::opcode::SelectMessageUser && listed->exchange(true))
                        frame.cutAfter = 0;
                });
            },
            QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        MessageBrowserView* browser = listRoot();
        ASSERT_NE(browser, nullptr);
        Pane* pane = mainPane(browser);
        QStringList told;
        QObject::connect(
            browser->statusBar(), &QStatusBar::messageChanged, browser, [&told](const QString& text) {
                if (!text.isEmpty())
                    told << text;
            });
        settle();
        ASSERT_GT(pane->topLevelItemCount(), Listed);
        // The listing brings the keyboard to its top row once the window is active, however late;
        // the viewer reads that row's page from the same server: counted once it has failed.
        ASSERT_TRUE(talvessa::test::waitUntil([&] { return !told.filter(pageText).isEmpty(); }));
        settle();
        const std::map<int, int> reads = namesReads(true);
        if (c.readsOn) {
            // One read of each row's names, none of a message without a row.
            std::map<int, int> once;
            for (int index = 0; index < pane->topLevelItemCount(); ++index)
                once[idOf(pane->topLevelItem(index))] = 1;
            EXPECT_EQ(reads, once);
        } else {
            EXPECT_LE(std::accumulate(reads.begin(), reads.end(), 0,
                          [](int sum, const auto& read) { return sum + read.second; }),
                MessageListRecipientReader::MaximumReadsInView);
        }
        // Every row is marked on its own, with the reason where the user asks for it.
        QString why;
        for (int index = 0; index < pane->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = pane->topLevelItem(index);
            SCOPED_TRACE(row->text(Pane::SubjectColumn).toStdString());
            EXPECT_EQ(row->text(Pane::ToColumn), QStringLiteral("(not read)"));
            EXPECT_TRUE(row->font(Pane::ToColumn).italic());
            const QString description = row->data(Pane::ToColumn, Qt::AccessibleDescriptionRole).toString();
            EXPECT_TRUE(description.startsWith(
                QStringLiteral("The recipients of this message could not be read from the server. ")))
                << description.toStdString();
            EXPECT_FALSE(row->toolTip(Pane::ToColumn).isEmpty());
            if (index == 0)
                why = description.mid(description.indexOf(QStringLiteral("server. ")) + 8);
        }
        if (!c.why.isEmpty()) {
            EXPECT_EQ(why, c.why);
        }
        EXPECT_FALSE(why.isEmpty());
        // Said once, as names not read: the messages were listed, and nothing covers them. The
        // page says its own.
        told.sort();
        EXPECT_EQ(told,
            (QStringList {pageText + why,
                QStringLiteral("The recipients of some messages could not be read from the server; "
                               "their rows say so. ")
                    + why}));
        EXPECT_TRUE(panenotice::text(pane).isEmpty());

        m_server.clearHandlers();
        m_server.setFrameHook(nullptr);
        m_server.clearRequests();
        action(browser, "Refresh")->trigger();
        settle();
        untilNamed(pane);
        // The top row is chosen again, and its page read whole.
        const QString subject = pane->topLevelItem(0)->text(Pane::SubjectColumn);
        EXPECT_TRUE(talvessa::test::waitUntil([&] { return viewerText(browser).contains(subject); }));
        settle();
        expectEveryRowNamedOnce(pane);
        for (int index = 0; index < pane->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = pane->topLevelItem(index);
            EXPECT_TRUE(row->data(Pane::ToColumn, Qt::AccessibleDescriptionRole).toString().isEmpty());
            EXPECT_FALSE(row->font(Pane::ToColumn).italic());
            EXPECT_TRUE(row->toolTip(Pane::ToColumn).isEmpty());
        }
        // Every name is in and the page read: what the status bar said of them goes.
        EXPECT_EQ(told.size(), 2);
        EXPECT_TRUE(browser->statusBar()->currentMessage().isEmpty());
        delete browser;
    }
}

// The rows are painted as soon as they are listed, before any name; the listing's action ends
// with them, its waiting dialog and busy cursor gone while the names are still to come; and the
// list is the user's meanwhile: a row clicked shows its message, a row double-clicked opens it, a
// header clicked sorts the rows. The names then come in.
TEST_F(BrowserRecipientsTest, TheRowsArePaintedAndUsableWhileTheirNamesCome)
{
    // Every waiting dialog an action earns shows at once, and goes as soon as its action ends.
    const std::chrono::milliseconds delay = ActionProgress::dialogDelay();
    const std::chrono::milliseconds minimum = ActionProgress::minimumShown();
    ActionProgress::setDialogDelay(0ms);
    ActionProgress::setMinimumShown(0ms);
    struct Restore
    {
        std::chrono::milliseconds delay;
        std::chrono::milliseconds minimum;
        ~Restore()
        {
            ActionProgress::setDialogDelay(delay);
            ActionProgress::setMinimumShown(minimum);
        }
    } restore {delay, minimum};
    // The names of the folder's many rows wait at the server until the test lets them go; the
    // four messages of the fixture, opened below, are answered as ever.
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    const auto held = std::make_shared<std::atomic<int>>(0);
    m_server.setRequestHook([gate, held](const talvessa::test::ServerRequest& request) {
        qelt::data::SelectMessageUserRequest read;
        if (request.majorOpcode != common::opcode::SelectMessageUser || !read.ParseFromString(request.payload)
            || !read.has_message_user_message_id() || read.message_user_message_id() < FirstId)
            return;
        ++*held;
        gate->hold();
    });
    struct Open
    {
        std::shared_ptr<talvessa::test::ReplyGate> gate;
        ~Open() { gate->open(); }
    } open {gate};

    MessageBrowserView* browser = listRoot();
    ASSERT_NE(browser, nullptr);
    // As wide as a window on a desktop: every column may show its texts whole.
    browser->resize(1400, browser->height());
    Pane* pane = mainPane(browser);
    // A paint of the list showing its rows with no name yet.
    auto unnamedPaints = std::make_shared<int>(0);
    const PaintWatch paints(pane->viewport(), [pane, unnamedPaints] {
        if (pane->topLevelItemCount() > Listed && unnamed(pane) >= Listed)
            ++*unnamedPaints;
    });
    const auto dialogShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
            return qobject_cast<ExchangeProgressDialog*>(window) && window->isVisible();
        });
    };
    ASSERT_TRUE(talvessa::test::waitUntil([&] {
        return *held >= MessageListRecipientReader::MaximumReads && *unnamedPaints > 0 && !dialogShown()
            && !QApplication::overrideCursor();
    }))
        << *held << " names reads held, " << *unnamedPaints << " paints of the unnamed rows, "
        << (dialogShown() ? "a waiting dialog shows" : "no waiting dialog");
    EXPECT_GE(unnamed(pane), Listed);
    // The To column has room for the names before they come, a sender's name wide: each name shows
    // as its read lands.
    EXPECT_TRUE(talvessa::test::waitUntil([pane] {
        return pane->header()->sectionSize(Pane::ToColumn)
            >= static_cast<QAbstractItemView*>(pane)->sizeHintForColumn(Pane::FromColumn);
    })) << pane->header()->sectionSize(Pane::ToColumn);

    // A click shows the message in the viewer pane.
    QTreeWidgetItem* lunch = row(browser, QStringLiteral("Lunch"));
    ASSERT_NE(lunch, nullptr);
    clickOnly(pane, lunch);
    // Each input waits for the action before it to be over, its dialog gone: the dialog would
    // take the input.
    EXPECT_TRUE(talvessa::test::waitUntil(
        [&] { return viewerText(browser).contains(QStringLiteral("Lunch body")) && !dialogShown(); }));
    EXPECT_EQ(pane->currentItem(), lunch);
    EXPECT_TRUE(lunch->isSelected());
    // A double click opens it in the reader.
    fireClickTimer(browser);
    pane->scrollToItem(lunch);
    const QRect rect = pane->visualItemRect(lunch);
    talvessa::test::doubleClick(pane->viewport(), QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
    EXPECT_TRUE(talvessa::test::waitUntil(
        [&] {
            const QList<MessageReaderView*> readers = windows<MessageReaderView>();
            return readers.size() == 1 && readers.first()->isVisible()
                && readers.first()->getTextReader()->toPlainText().contains(QStringLiteral("Lunch body"))
                && !dialogShown();
        }));
    // A header clicked sorts the rows by subject.
    QHeaderView* header = pane->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(Pane::SubjectColumn) + header->sectionSize(Pane::SubjectColumn) / 2,
            header->height() / 2));
    EXPECT_EQ(header->sortIndicatorSection(), Pane::SubjectColumn);
    QStringList subjectsShown;
    for (int index = 0; index < pane->topLevelItemCount(); ++index)
        subjectsShown << pane->topLevelItem(index)->text(Pane::SubjectColumn);
    QStringList sorted = subjectsShown;
    std::sort(sorted.begin(), sorted.end());
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(subjectsShown, sorted);
    // All the while the names were held.
    EXPECT_GE(unnamed(pane), Listed);

    gate->open();
    settle();
    untilNamed(pane);
    // Opened, the message was read whole: only the names are counted here.
    for (int index = 0; index < pane->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* named = pane->topLevelItem(index);
        EXPECT_EQ(named->text(Pane::ToColumn), m_names[idOf(named)]) << named->text(Pane::SubjectColumn).toStdString();
    }
    m_server.setRequestHook({});
}

// A window closed while the names are read, with reads of its own on their way, starts no more.
TEST_F(BrowserRecipientsTest, AWindowClosedWhileNamesAreReadAsksForNoMore)
{
    slowReplies(30ms);
    FlightsSeen flights;
    const auto recipientReads = [&flights] { return readsStarted(flights); };
    QPointer<MessageBrowserView> browser = listRoot();
    ASSERT_FALSE(browser.isNull());
    // The received messages' listing, then a name read started: the window closes with it on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recipientReads() >= 2; }, talvessa::test::scaledMs(10000)));
    const auto readsAtClose = recipientReads();
    browser->close();
    settle();
    talvessa::test::waitUntil([&browser] { return browser.isNull(); });
    EXPECT_TRUE(browser.isNull());
    EXPECT_EQ(recipientReads(), readsAtClose);
}

} // namespace
} // namespace messagestest
