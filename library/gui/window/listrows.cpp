#include "listrows.h"

#include "listingslices.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace listrows {

namespace {

// Rows laid out in one turn of the event loop, each in a few tens of nanoseconds once they share
// one size.
constexpr int LayoutBatch = 5000;

// The longest one turn of the event loop frees rows a list no longer holds for; at least
// FreeBatch rows go each turn all the same.
constexpr int FreeBudgetMs = 8;
constexpr int FreeBatch = 256;

// How many rows ahead of the one taken out of a list its memory is fetched.
constexpr int PrefetchAhead = 16;

// Has the processor fetch the memory of the object into its cache, without waiting for it.
void prefetch(const void* object)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(object, 1);
    __builtin_prefetch(static_cast<const char*>(object) + 32, 1);
#else
    Q_UNUSED(object);
#endif
}

// The widths of a font's characters, each measured once: the width of a text of Latin letters is
// their sum, within the little that kerning takes off, without shaping the text every time.
class Advances
{
public:
    explicit Advances(const QFont& font)
        : m_metrics(font)
    { }

    int width(const QString& text)
    {
        int sum = 0;
        for (const QChar character : text) {
            // Combining marks and the scripts that join their letters are shaped as a whole.
            if (character.unicode() >= 0x0300)
                return m_metrics.horizontalAdvance(text);
            auto found = m_widths.constFind(character.unicode());
            if (found == m_widths.cend())
                found = m_widths.insert(character.unicode(), m_metrics.horizontalAdvance(character));
            sum += *found;
        }
        return sum;
    }

private:
    QFontMetrics m_metrics;
    QHash<char16_t, int> m_widths;
};

// Gives the view one width for every row: the row's own, or the widest row measured if that is
// wider. A row is measured once, when it comes or its text or font changes: its text first, from
// the widths of its characters, and whole (icon and margins, as the view sizes it) only when its
// text is the widest so far.
class UniformRowDelegate : public QStyledItemDelegate
{
public:
    explicit UniformRowDelegate(QListWidget* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { measure(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::FontRole)
                    && !roles.contains(Qt::DecorationRole))
                    return;
                // A row grown wider than the others widens them all.
                if (measure(topLeft.row(), bottomRight.row()))
                    QMetaObject::invokeMethod(
                        m_list, &QAbstractItemView::doItemsLayout, Qt::QueuedConnection);
            });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { forget(); });
        list->installEventFilter(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        hint.setWidth(std::max(hint.width(), m_widest));
        return hint;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list is watched for its font and style alone: it is no editor of this delegate, whose
        // own filter would take the list's focus-out and keys as an editor's end.
        if (watched == m_list) {
            // Another font or style sizes every row anew.
            if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
                m_advances.clear();
                m_listAdvances.reset();
                forget();
                if (m_list->count() > 0)
                    measure(0, m_list->count() - 1);
            }
            return false;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    void forget()
    {
        m_widest = 0;
        m_widestText = 0;
    }

    // Measures the rows; true when one of them is wider than every row before.
    bool measure(int first, int last)
    {
        bool widened = false;
        const QAbstractItemModel* model = m_list->model();
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model->index(row, 0);
            const QVariant font = index.data(Qt::FontRole);
            const int advance = (font.isValid() ? advancesOf(font.value<QFont>()) : listAdvances())
                                    .width(index.data(Qt::DisplayRole).toString());
            if (advance <= m_widestText)
                continue;
            m_widestText = advance;
            const int width = QStyledItemDelegate::sizeHint(viewOption(), index).width();
            if (width > m_widest) {
                m_widest = width;
                widened = true;
            }
        }
        return widened;
    }

    // The widths in the list's own font, which most rows are shown in.
    Advances& listAdvances()
    {
        if (!m_listAdvances)
            m_listAdvances.emplace(m_list->font());
        return *m_listAdvances;
    }

    // The widths in a font of a row's own.
    Advances& advancesOf(const QFont& font)
    {
        const QString key = font.key();
        auto found = m_advances.find(key);
        if (found == m_advances.end())
            found = m_advances.emplace(key, font).first;
        return found->second;
    }

    // The option the view sizes a row of a list with.
    QStyleOptionViewItem viewOption() const
    {
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        option.widget = m_list;
        option.font = m_list->font();
        option.fontMetrics = QFontMetrics(option.font);
        const int side = m_list->iconSize().isValid()
            ? m_list->iconSize().width()
            : m_list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_list);
        option.decorationSize = QSize(side, side);
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = m_list->textElideMode();
        return option;
    }

    QListWidget* m_list;
    std::optional<Advances> m_listAdvances;
    std::map<QString, Advances> m_advances; // by the key of the font
    int m_widest = 0; // the widest row, as the view sizes it
    int m_widestText = 0; // the widest text of a row in its font
};

// What frees rows a list let go of, whatever their type: a slice of them a turn, each turn begun
// by a zero timer, as long as freeSome() says that rows are left.
class Freer : public QObject
{
public:
    explicit Freer(QObject* owner)
        : QObject(owner)
    {
        m_next.setSingleShot(true);
        m_next.setInterval(0);
        connect(&m_next, &QTimer::timeout, this, [this] {
            if (freeSome())
                m_next.start();
        });
        m_next.start();
    }
    Freer(const Freer&) = delete;
    Freer& operator=(const Freer&) = delete;

protected:
    // Frees what a turn's budget allows; true while there is more to free in a later turn.
    virtual bool freeSome() = 0;

    // Whether a slice that has freed `freed` rows since the clock started may free one more.
    // While a list applies a listing (often the one that replaced the rows freed here), its
    // slices take the turns too: freeing then takes half the time a turn, and its minimum a
    // quarter (rows freed into a heap left scattered by earlier lists take tens of microseconds
    // each).
    static bool mayFreeMore(int freed, const QElapsedTimer& clock)
    {
        const bool listing = ListingSlices::listsBusy() > 0;
        const int budgetMs = listing ? FreeBudgetMs / 2 : FreeBudgetMs;
        return freed < (listing ? FreeBatch / 4 : FreeBatch) || !clock.hasExpired(budgetMs);
    }

private:
    QTimer m_next;
};

// Frees rows taken out of a list, a slice of them a turn (a row of a tree with the rows below it);
// a child of the list, so that what is left goes with it.
template <typename Row> class RowFreer : public Freer
{
public:
    RowFreer(QObject* owner, std::vector<Row*> rows)
        : Freer(owner)
        , m_rows(std::move(rows))
    { }
    ~RowFreer() override
    {
        for (Row* row : m_rows)
            delete row;
    }

private:
    bool freeSome() override
    {
        QElapsedTimer clock;
        clock.start();
        for (int freed = 0; !m_rows.empty() && mayFreeMore(freed, clock); ++freed) {
            delete m_rows.back();
            m_rows.pop_back();
        }
        if (!m_rows.empty())
            return true;
        deleteLater();
        return false;
    }

    std::vector<Row*> m_rows;
};

template <typename Row> void freeLater(QObject* owner, std::vector<Row*> rows)
{
    if (!rows.empty())
        new RowFreer<Row>(owner, std::move(rows));
}

// Frees a tree its window let go of, as its child: a slice of its rows a turn, from the last, each
// taken out as the model tells whatever follows it (the view, its selection, an index of the
// rows); then, once what clearLater() left to free is freed too, the tree.
class TreeFreer : public Freer
{
public:
    explicit TreeFreer(QTreeWidget* tree)
        : Freer(tree)
        , m_tree(tree)
    { }

private:
    bool freeSome() override
    {
        QElapsedTimer clock;
        clock.start();
        for (int freed = 0, rows = m_tree->topLevelItemCount(); rows > 0 && mayFreeMore(freed, clock);
             ++freed, --rows)
            delete m_tree->takeTopLevelItem(rows - 1);
        const QObjectList children = m_tree->children();
        const bool othersFreeing = std::any_of(children.cbegin(), children.cend(),
            [this](const QObject* child) { return child != this && dynamic_cast<const Freer*>(child); });
        if (m_tree->topLevelItemCount() > 0 || othersFreeing)
            return true;
        m_tree->deleteLater();
        return false;
    }

    QTreeWidget* m_tree; // the parent
};

} // namespace

void clearLater(QListWidget* list)
{
    // What clear() tells of the selection and the current row is told first, while the rows are
    // in: the takes below are unheard, and the reset tells nothing of either.
    list->selectionModel()->clear();
    std::vector<QListWidgetItem*> rows;
    rows.reserve(static_cast<std::size_t>(list->count()));
    {
        // Taken out unheard, from the last row, each in constant time: the reset below tells
        // whatever follows the model (the view, its selection, an index of the rows) that the
        // list is empty, as clear() would.
        const QSignalBlocker unheard(list->model());
        for (int row = list->count() - 1; row >= 0; --row) {
            // A take writes into its row: rows made one by one lie all over the heap, and each
            // take would wait for its row to come from memory. The rows a few takes ahead are
            // fetched while the takes before them run.
            if (row >= PrefetchAhead)
                prefetch(list->item(row - PrefetchAhead));
            rows.push_back(list->takeItem(row));
        }
    }
    list->clear();
    freeLater(list, std::move(rows));
}

void clearLater(QTreeWidget* tree)
{
    // As QTreeWidget::clear(): the selection is told first, then the model is reset.
    tree->selectionModel()->clear();
    std::vector<QTreeWidgetItem*> rows;
    {
        // Taken out unheard, the rows below them with them; the reset below tells the rest.
        const QSignalBlocker unheard(tree->model());
        const QList<QTreeWidgetItem*> taken = tree->invisibleRootItem()->takeChildren();
        rows.assign(taken.cbegin(), taken.cend());
    }
    tree->clear();
    freeLater(tree, std::move(rows));
}

void freeTreeLater(QTreeWidget* tree)
{
    {
        // The window that holds the tree is partly gone already: it hears nothing of the tree
        // leaving it, which hides the tree.
        const QSignalBlocker quiet(tree);
        tree->setParent(nullptr);
    }
    QCoreApplication::removePostedEvents(tree, QEvent::MetaCall);
    new TreeFreer(tree);
}

void clearRowsLater(QTableWidget* table)
{
    std::vector<QTableWidgetItem*> cells;
    {
        // The cells are taken out unheard: the rows removed below tell the view and the selection
        // that they are gone, as setRowCount(0) alone would.
        const QSignalBlocker unheard(table->model());
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                if (QTableWidgetItem* cell = table->takeItem(row, column))
                    cells.push_back(cell);
            }
        }
    }
    table->setRowCount(0);
    freeLater(table, std::move(cells));
}

void layOutUniformly(QListWidget* list)
{
    list->setItemDelegate(new UniformRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(LayoutBatch);
}

RowStock::~RowStock() = default;

QTreeWidgetItem* RowStock::take()
{
    if (m_spare.empty()) {
        // Made in one go, so that each lands behind the last; handed out from the first made.
        m_spare.reserve(BlockSize);
        for (std::size_t made = 0; made < BlockSize; ++made)
            m_spare.push_back(std::make_unique<QTreeWidgetItem>());
        std::reverse(m_spare.begin(), m_spare.end());
    }
    QTreeWidgetItem* row = m_spare.back().release();
    m_spare.pop_back();
    return row;
}

} // namespace listrows
