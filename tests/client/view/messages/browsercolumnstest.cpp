#include "messagesfixture.h"

#include "support/waituntil.h"
#include "support/timeoutfactor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using talvessa::test::ReplyFrame;

namespace messagestest {
namespace {

using Pane = MessageBrowserMainPaneTreeWidget;
using Widths = std::array<int, 5>;
using namespace std::chrono_literals;

// How many connections the signal of the object has; QObject::receivers() is protected.
int connections(const QObject* object, const char* signal)
{
    struct Access : QObject
    {
        using QObject::receivers;
    };
    return (object->*&Access::receivers)(signal);
}

// The root folder holds more messages than the list shows at once, so that the To names of most
// rows are read after the listing, a slice at a time.
class BrowserColumnsTest : public MessagesFixture
{
protected:
    static constexpr int Listed = 120;
    static constexpr int FirstId = 2000;

    BrowserColumnsTest()
    {
        const int to[] = {Ann, Bob, Cid};
        for (int index = 0; index < Listed; ++index) {
            char subject[32];
            char modified[32];
            std::snprintf(subject, sizeof subject, "Note %03d", index);
            std::snprintf(modified, sizeof modified, "2026-03-%02d 09:%02d:00", 1 + index / 60, index % 60);
            m_store->addMessage(
                message(FirstId + index, Self, Root, subject, "<p>Body</p>", modified, 0x381));
            m_store->addRecipient(FirstId + index, to[index % 3], qelt::data::Message::TO);
        }
    }

    ~BrowserColumnsTest() override { m_server.setFrameHook(nullptr); }

    void slowReplies(std::chrono::milliseconds delay)
    {
        m_server.setFrameHook([delay](ReplyFrame&) { std::this_thread::sleep_for(delay); });
    }

    static Widths widths(const QTreeWidget* pane)
    {
        Widths sizes {};
        for (int column = 0; column < pane->columnCount(); ++column)
            sizes[column] = pane->header()->sectionSize(column);
        return sizes;
    }

    // The width that shows every text of the column and its title whole.
    static int contents(const QTreeWidget* pane, int column)
    {
        return qMax(static_cast<const QAbstractItemView*>(pane)->sizeHintForColumn(column),
            pane->header()->sectionSizeHint(column));
    }

    static int unnamed(const QTreeWidget* pane)
    {
        int count = 0;
        for (int index = 0; index < pane->topLevelItemCount(); ++index)
            count += pane->topLevelItem(index)->text(Pane::ToColumn).isEmpty() ? 1 : 0;
        return count;
    }

    // A list of the same messages, the same size, each row added on its own with the names the
    // pane shows: the widths a fit of the rows as they stand gives.
    static Widths fittedAfresh(const QTreeWidget* pane)
    {
        QWidget window;
        window.resize(pane->size());
        Pane fresh(&window);
        fresh.resize(pane->size());
        window.show();
        // Its names are the pane's, not read again.
        fresh.holdRecipients();
        for (int index = 0; index < pane->topLevelItemCount(); ++index) {
            const QTreeWidgetItem* row = pane->topLevelItem(index);
            const auto message = row->data(0, Pane::StoredMessageRole).value<qelt::data::Message>();
            fresh.addMessageItem(message);
            fresh.findMessageItem(message.message_id())->setText(Pane::ToColumn, row->text(Pane::ToColumn));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return widths(&fresh);
    }

    // Runs the event loop until every row is named and the columns are as a fit of those rows
    // leaves them, for five seconds at most.
    static bool fitted(const QTreeWidget* pane)
    {
        return talvessa::test::waitUntil(
            [pane] { return unnamed(pane) == 0 && widths(pane) == fittedAfresh(pane); }, 5s);
    }

    // How many connections the signals of the list's model and header that a fit or a reading
    // follows have, counted each time the model is reset: last as the model goes with its list,
    // once the list's own members are destroyed.
    static std::shared_ptr<int> connectionsAtTheLastReset(QTreeWidget* list)
    {
        auto count = std::make_shared<int>(-1);
        QAbstractItemModel* model = list->model();
        const QPointer<QHeaderView> header = list->header();
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, [model, header, count] {
            *count = 0;
            for (const char* signal :
                {SIGNAL(rowsInserted(QModelIndex, int, int)), SIGNAL(rowsRemoved(QModelIndex, int, int)),
                    SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)), SIGNAL(modelReset())})
                *count += connections(model, signal);
            if (header) {
                for (const char* signal :
                    {SIGNAL(sectionResized(int, int, int)), SIGNAL(sortIndicatorChanged(int, Qt::SortOrder))})
                    *count += connections(header, signal);
            }
        });
        return count;
    }

    static void expectDatesWhole(const QTreeWidget* pane)
    {
        for (const int column : {Pane::CreatedColumn, Pane::ModifiedColumn}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(pane->header()->sectionSize(column), contents(pane, column));
        }
    }
};

// However the rows came and the pane's width changed, the list ends with the columns a fit of its
// rows gives: the dates whole, each column at least as wide as its title or its texts, and, when
// the texts leave room, every text whole and the columns as wide as the pane.
TEST_F(BrowserColumnsTest, EveryChangeEndsWithTheColumnsFittedToThePane)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    const QSize size = browser->size();
    const struct
    {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"listed", [] {}},
        {"narrower", [&] { browser->resize(size.width() - 150, size.height()); }},
        {"wider", [&] { browser->resize(size.width() + 250, size.height()); }},
        {"wide enough", [&] { browser->resize(size.width() + 600, size.height()); }},
        {"refreshed", [&] { action(browser, "Refresh")->trigger(); }},
        {"row removed", [&] { delete pane->topLevelItem(0); }},
        {"back to its size", [&] { browser->resize(size); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // A refresh's rows land a slice at a time: the fit is judged once they all have.
        settle();
        ASSERT_TRUE(fitted(pane));
        expectDatesWhole(pane);
        int sum = 0;
        int needed = 0;
        for (int column = 0; column < pane->columnCount(); ++column) {
            SCOPED_TRACE(column);
            const int width = pane->header()->sectionSize(column);
            EXPECT_GE(width, qMin(contents(pane, column), pane->header()->sectionSizeHint(column)));
            sum += width;
            needed += contents(pane, column);
        }
        if (needed <= pane->viewport()->width()) {
            for (int column = 0; column < pane->columnCount(); ++column)
                EXPECT_GE(pane->header()->sectionSize(column), contents(pane, column)) << column;
            EXPECT_EQ(sum, pane->viewport()->width());
        }
    }
}

// While the To names are read, a few at a time, the columns change once at most before the last
// name: when the rows in view have their names, which then show whole; once the last name is read
// they are fitted again.
TEST_F(BrowserColumnsTest, TheColumnsAreFittedToTheNamesInViewThenStayWhileTheOthersAreRead)
{
    slowReplies(2ms);
    MessageBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    m_server.clearRequests();
    clickOnly(sidePane(browser), sidePane(browser)->getRootItem());
    QTreeWidget* pane = mainPane(browser);
    // The names are read once every listing of the load is shown and fitted: the first name
    // marks the end of the listing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return pane->topLevelItemCount() > Listed && unnamed(pane) < pane->topLevelItemCount()
                && pane->header()->sectionSize(Pane::ModifiedColumn) == contents(pane, Pane::ModifiedColumn);
        },
        talvessa::test::scaledMs(10000)));
    ASSERT_GT(unnamed(pane), 0);
    Widths shown = widths(pane);
    int changes = 0;
    const QDeadlineTimer deadline(talvessa::test::scaled(10s));
    while (unnamed(pane) > 0 && !deadline.hasExpired()) {
        if (widths(pane) != shown) {
            shown = widths(pane);
            ++changes;
        }
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(unnamed(pane), 0);
    EXPECT_LE(changes, 1);
    EXPECT_TRUE(fitted(pane));
}

// Permissions shown under a row are check boxes the user reaches for at once: the To column holds
// them as soon as the list is laid out, before the event loop runs.
TEST_F(BrowserColumnsTest, PermissionsShownAreHeldByTheToColumnAtTheNextLayout)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    ASSERT_TRUE(fitted(pane));
    QTreeWidgetItem* top = pane->topLevelItem(0);
    // The entries are made, the row still collapsed, to measure them.
    QTreeWidgetItem* node = static_cast<MessageBrowserMainPaneTreeWidget*>(pane)->permissionEntries(top);
    ASSERT_NE(node, nullptr);
    const QAbstractItemModel* model = pane->model();
    const QModelIndex entries = model->index(0, 0, model->index(0, 0));
    const int indent = pane->rootIsDecorated() ? 1 : 0;
    int needs = 0;
    for (int index = 0; index < node->childCount(); ++index)
        needs = qMax(needs,
            (indent + 2) * pane->indentation()
                + pane->sizeHintForIndex(model->index(index, 0, entries)).width());
    ASSERT_LT(pane->header()->sectionSize(Pane::ToColumn), needs);

    pane->expandItem(top);
    pane->expandItem(node);
    // Asking where an entry lies lays the list out.
    pane->visualItemRect(node->child(0));
    EXPECT_GE(pane->header()->sectionSize(Pane::ToColumn), needs);

    pane->collapseItem(top);
    EXPECT_TRUE(fitted(pane));
}

// Once the user has dragged a column's edge, the widths are his: neither a new listing nor a
// wider window changes them.
TEST_F(BrowserColumnsTest, AColumnTheUserSizedKeepsTheWidthsAsHeLeftThem)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* pane = mainPane(browser);
    ASSERT_TRUE(fitted(pane));
    QHeaderView* header = pane->header();
    const int edge
        = header->sectionViewportPosition(Pane::FromColumn) + header->sectionSize(Pane::FromColumn) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 40, y));
    const Widths his = widths(pane);
    ASSERT_NE(his, fittedAfresh(pane));

    browser->resize(browser->width() + 100, browser->height());
    action(browser, "Refresh")->trigger();
    settle();
    EXPECT_TRUE(talvessa::test::waitUntil([pane] { return unnamed(pane) == 0; }, 5s));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamed(pane), 0);
    EXPECT_EQ(widths(pane), his);
}

// A window closed while its list has a fit due and names still to read goes without the list
// touching itself on the way. The model resets as it goes with the list, after the list's fitter
// and name reader are destroyed: a connection of theirs left on the model or the header would
// reach them destroyed. Only a sanitizer build sees that reach itself, so the connections left
// then are counted, against those a plain tree widget leaves.
TEST_F(BrowserColumnsTest, AWindowDeletedWithAFitDueAndNamesToReadGoesQuietly)
{
    auto* plain = new QTreeWidget;
    plain->addTopLevelItem(new QTreeWidgetItem(QStringList {QStringLiteral("Note")}));
    const std::shared_ptr<int> plainLeft = connectionsAtTheLastReset(plain);
    delete plain;
    ASSERT_GE(*plainLeft, 0);

    slowReplies(2ms);
    MessageBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    clickOnly(sidePane(browser), sidePane(browser)->getRootItem());
    QTreeWidget* pane = mainPane(browser);
    ASSERT_TRUE(QTest::qWaitFor(
        [pane] { return pane->topLevelItemCount() > Listed; }, talvessa::test::scaledMs(10000)));
    ASSERT_GT(unnamed(pane), 0);
    pane->expandItem(pane->topLevelItem(0));
    browser->resize(browser->width() + 50, browser->height());
    const std::shared_ptr<int> left = connectionsAtTheLastReset(pane);
    delete browser;
    EXPECT_EQ(*left, *plainLeft) << "the list's fitter or name reader still listens as the list goes";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(windows<MessageBrowserView>().isEmpty());
}

} // namespace
} // namespace messagestest
