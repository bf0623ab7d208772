#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class QListWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// How a list of one-line rows (an icon beside a name) that may grow long is laid out, and how a
// long list, tree or table lets go of its rows.
namespace listrows {

// Lays the list's rows out in time that grows with the rows added, not with the rows held: the
// view gives every row one size instead of asking each row for its own at every layout (as
// high as a row, as wide as the widest row the list has held since it was last emptied, each
// row measured once when it comes or its text or font changes), and lays a long list out a
// batch at a time while the event loop turns, the rows in view first. A long name still shows
// whole, scrolled to, as before. Call once, before the list holds rows.
void layOutUniformly(QListWidget* list);

// Empties the list at once, as QListWidget::clear() does (the model is reset, which everything
// that follows it hears), but frees the rows it held over the next turns of the event loop, a
// few milliseconds of them a turn, rather than in the caller's: freeing 100,000 rows holds the
// window for most of a tenth of a second. Rows still unfreed go with the list.
void clearLater(QListWidget* list);
// The same for a tree: its rows, with the rows below them, freed over the next turns.
void clearLater(QTreeWidget* tree);
// Removes every row of the table, as setRowCount(0) does, and frees their cells over the next
// turns.
void clearRowsLater(QTableWidget* table);

// Takes the tree out of its window, which is going (called from the window's destructor, before
// the window's children go), and frees it over the next turns: its rows a few milliseconds of
// them a turn, from the last, with those an earlier clearLater() left to free, then the tree
// itself. Freed with its window, or only emptied, a tree of 10,000 keys with their groups of
// boxes holds the event loop for tens of milliseconds. The tree is hidden, tells the window
// nothing more and drops the calls queued to it; what else runs in it for the window (a
// listing) the caller stops first. A tree still being freed as the application ends is left to
// the process's end, as a window left open is.
void freeTreeLater(QTreeWidget* tree);

// Blank rows for a tree that may list many, made a block at a time. Laying a tree out reads
// every top-level row; rows made one by one between their texts and records lie all over
// the heap, and at 100,000 rows the layout after each slice of a listing is mostly waiting for
// memory. Rows taken from a stock lie together, each beside its own private data.
class RowStock
{
public:
    RowStock() = default;
    RowStock(const RowStock&) = delete;
    RowStock& operator=(const RowStock&) = delete;
    ~RowStock();

    // A blank row, the caller's to fill and to put in its tree (which then owns it).
    QTreeWidgetItem* take();

private:
    static constexpr std::size_t BlockSize = 256;
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_spare; // taken from the back
};

} // namespace listrows
