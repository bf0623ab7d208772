#include "gui/window/listrows.h"

#include "gui/itemidindex.h"
#include "gui/window/listingslices.h"

#include "support/waituntil.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using talvessa::test::waitUntil;

constexpr int RowType = QListWidgetItem::UserType + 1;

// A row that counts itself freed.
class CountedRow : public QListWidgetItem
{
public:
    CountedRow(int id, int* freed)
        : QListWidgetItem(QStringLiteral("Row %1").arg(id), nullptr, RowType)
        , m_freed(freed)
    {
        ListItemIdIndex::setId(this, id);
    }
    ~CountedRow() override { ++*m_freed; }
    CountedRow(const CountedRow&) = delete;
    CountedRow& operator=(const CountedRow&) = delete;

private:
    int* m_freed;
};

struct ClearCase
{
    const char* name;
    int rows;
    // The list goes before the event loop turns again: what it held goes with it.
    bool listGoesFirst;
};

std::ostream& operator<<(std::ostream& out, const ClearCase& clearCase)
{
    return out << clearCase.name;
}

class ClearLaterTest : public ::testing::TestWithParam<ClearCase>
{
protected:
    void fill(int first, int count)
    {
        for (int id = first; id < first + count; ++id)
            list->addItem(new CountedRow(id, &freed));
    }

    int freed = 0;
    std::unique_ptr<QListWidget> list = std::make_unique<QListWidget>();
};

// What a list tells of its selection and current row as it is emptied.
struct Told
{
    int selectionChanged = 0;
    int currentChanged = 0;
};

Told toldOnEmptying(QListWidget& list, const std::function<void()>& empty)
{
    Told told;
    const QMetaObject::Connection selection
        = QObject::connect(&list, &QListWidget::itemSelectionChanged, [&told] { ++told.selectionChanged; });
    const QMetaObject::Connection current
        = QObject::connect(&list, &QListWidget::currentItemChanged, [&told] { ++told.currentChanged; });
    empty();
    QObject::disconnect(selection);
    QObject::disconnect(current);
    return told;
}

TEST_P(ClearLaterTest, EmptiesAtOnceAndFreesItsRowsAfterTheCallersTurn)
{
    const ClearCase& clearCase = GetParam();
    listrows::layOutUniformly(list.get());
    const ListItemIdIndex index(list.get());
    ListingSlices listing(list.get());
    listing.stopWhenEmptied(list->model());
    fill(1, clearCase.rows);
    if (clearCase.rows > 0) {
        list->setCurrentRow(clearCase.rows - 1);
        // Rows of a listing still to come, each slow enough that some remain after the first
        // slice: the emptied list must not take them.
        auto records = std::make_shared<std::vector<int>>(1000, 0);
        std::vector<const int*> pointers;
        for (const int& record : *records)
            pointers.push_back(&record);
        listing.apply(records, std::move(pointers), [this](const int&) {
            QElapsedTimer spent;
            spent.start();
            while (!spent.hasExpired(1)) { }
            list->addItem(QStringLiteral("stale"));
        });
        ASSERT_TRUE(listing.busy());
    }
    int resets = 0;
    // Heard while this test runs: the list, a member, is reset again as it goes, after the test.
    QObject heard;
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, &heard, [&resets] { ++resets; });
    // The same rows and current row, emptied by clear(): what it tells, the list tells.
    int twinFreed = 0;
    QListWidget twin;
    for (int id = 1; id <= clearCase.rows; ++id)
        twin.addItem(new CountedRow(id, &twinFreed));
    if (clearCase.rows > 0)
        twin.setCurrentRow(clearCase.rows - 1);
    const Told cleared = toldOnEmptying(twin, [&twin] { twin.clear(); });

    const Told told = toldOnEmptying(*list, [this] { listrows::clearLater(list.get()); });

    EXPECT_EQ(told.selectionChanged, cleared.selectionChanged);
    EXPECT_EQ(told.currentChanged, cleared.currentChanged);

    // Empty at once, and everything that follows the model heard it emptied.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(listing.busy()) << "the listing of the rows emptied stopped";
    for (int id = 1; id <= clearCase.rows; ++id)
        ASSERT_EQ(index.find(RowType, id), nullptr) << id;
    EXPECT_EQ(freed, 0) << "no row freed in the caller's turn";

    // A listing put in at once is whole, its rows found by their ids, whatever remains unfreed.
    fill(clearCase.rows + 1, 3);
    ASSERT_EQ(list->count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list->item(row)->text(), QStringLiteral("Row %1").arg(clearCase.rows + 1 + row));
        EXPECT_EQ(index.find(RowType, clearCase.rows + 1 + row), list->item(row));
    }

    if (clearCase.listGoesFirst) {
        list.reset();
        EXPECT_EQ(freed, clearCase.rows + 3) << "the rows left go with the list";
        return;
    }
    EXPECT_TRUE(waitUntil([&] { return freed == clearCase.rows; }));
    EXPECT_EQ(freed, clearCase.rows);
    EXPECT_EQ(list->count(), 3) << "the listing put in since stays";
}

// A tree item, with the items below it, that counts itself freed.
class CountedTreeRow : public QTreeWidgetItem
{
public:
    CountedTreeRow(int* freed, int children)
        : m_freed(freed)
    {
        for (int child = 0; child < children; ++child)
            addChild(new CountedTreeRow(freed, 0));
    }
    ~CountedTreeRow() override { ++*m_freed; }
    CountedTreeRow(const CountedTreeRow&) = delete;
    CountedTreeRow& operator=(const CountedTreeRow&) = delete;

private:
    int* m_freed;
};

// The tree of a window that goes: the window goes at once, the tree and its rows (those an
// earlier clearLater() left to free too) over the turns after, and the window hears nothing
// of the tree meanwhile.
TEST(FreeTreeLater, TheWindowGoesAtOnceAndTheTreeWithItsRowsAfterIt)
{
    constexpr int Rows = 3000;
    constexpr int Children = 4;
    int freed = 0;
    auto window = std::make_unique<QWidget>();
    QPointer<QTreeWidget> tree = new QTreeWidget(window.get());
    for (int row = 0; row < Rows; ++row)
        tree->addTopLevelItem(new CountedTreeRow(&freed, Children));
    listrows::clearLater(tree);
    for (int row = 0; row < Rows; ++row)
        tree->addTopLevelItem(new CountedTreeRow(&freed, Children));
    tree->setCurrentItem(tree->topLevelItem(Rows - 1));
    int heard = 0;
    QObject::connect(tree, &QTreeWidget::currentItemChanged, window.get(), [&heard] { ++heard; });
    const int freedBefore = freed;
    window->show();

    listrows::freeTreeLater(tree);
    window.reset();

    ASSERT_FALSE(tree.isNull()) << "the tree outlives its window";
    EXPECT_EQ(tree->parent(), nullptr);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(freed, freedBefore) << "no row freed in the caller's turn";
    ASSERT_TRUE(waitUntil([&] { return tree.isNull(); }));
    EXPECT_EQ(freed, 2 * Rows * (1 + Children));
    EXPECT_EQ(heard, 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, ClearLaterTest,
    ::testing::Values(ClearCase {"Empty", 0, false}, ClearCase {"OneRow", 1, false},
        ClearCase {"ManyRows", 20000, false}, ClearCase {"ManyRowsListGoes", 20000, true}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

} // namespace
