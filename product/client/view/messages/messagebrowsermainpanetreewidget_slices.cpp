#include "messagebrowsermainpanetreewidget.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

void MessageBrowserMainPaneTreeWidget::addListedMessage(
    const std::shared_ptr<const void>& kept, const qelt::data::Message& message)
{
    if (m_batches == 0) {
        addMessageItem(message);
        return;
    }
    if (m_batchKept.empty() || m_batchKept.back() != kept)
        m_batchKept.push_back(kept);
    m_batchRows.push_back(&message);
    m_batchCurrentId = message.message_id();
}

void MessageBrowserMainPaneTreeWidget::listRow(const qelt::data::Message& message)
{
    const int id = message.message_id();
    if (findMessageItem(id)) {
        // A row the news put in while the listing went in is newer than the listing, and stays.
        if (m_listedIds.contains(id))
            updateMessageItem(message);
        return;
    }
    createMessageTreeWidgetItem(message);
    m_listedIds.insert(id);
    m_recipients.add(id);
}

MessageBrowserMainPaneTreeWidget::Batch::Batch(MessageBrowserMainPaneTreeWidget& pane)
    : m_pane(pane)
{
    m_pane.beginBatch();
}

MessageBrowserMainPaneTreeWidget::Batch::~Batch()
{
    m_pane.endBatch();
}

void MessageBrowserMainPaneTreeWidget::beginBatch()
{
    if (m_batches++ == 0)
        m_batchCurrentId.reset();
}

void MessageBrowserMainPaneTreeWidget::endBatch()
{
    if (--m_batches > 0 || m_batchRows.empty())
        return;
    // Only once a row is added: a batch that adds none leaves the list as it was.
    m_fitter.beginListing();
    // Sorting row by row moves every new row into place, each move a pass over the list.
    if (!m_sortSuspended && isSortingEnabled()) {
        m_sortSuspended = true;
        suspendSorting();
    }
    // The rows of one reply, sorted by a date, go in in their order: each is placed behind the
    // last. The reply's own dates order them as their texts in the list do (the list still places
    // each row by its text); the rows of several replies keep the order they came in, so that
    // where two replies list one message, the later stays the one shown.
    const int column = header()->sortIndicatorSection();
    const bool byDate = (m_sortSuspended || isSortingEnabled()) && m_batchKept.size() == 1
        && (column == ModifiedColumn || column == CreatedColumn);
    const auto kept = std::make_shared<decltype(m_batchKept)>(std::move(m_batchKept));
    m_batchKept.clear();
    std::vector<const qelt::data::Message*> listed = std::move(m_batchRows);
    m_batchRows.clear();
    // What every row adds to goes in grown once: grown as the rows come, each would move all it
    // holds in the turn of some slice.
    const auto more = static_cast<qsizetype>(listed.size());
    m_index.reserve(more);
    m_listedIds.reserve(m_listedIds.size() + more);
    m_recipients.reserve(listed.size());
    ++m_listingsQueued;
    // The first slice goes in now, with the list not repainting each row: the whole list is
    // painted afresh when updates come back on, so the view need not find where on the page the
    // current row changed, which sizes every row above it.
    const bool updates = updatesEnabled();
    if (updates)
        setUpdatesEnabled(false);
    m_endingBatch = true;
    const auto each = [this](const qelt::data::Message& message) { listRow(message); };
    if (byDate) {
        const bool descending = header()->sortIndicatorOrder() == Qt::DescendingOrder;
        const auto dateOf = column == ModifiedColumn ? &qelt::data::Message::message_modification_date
                                                     : &qelt::data::Message::message_creation_date;
        m_listing.applySorted(
            kept, std::move(listed),
            [descending, dateOf](const qelt::data::Message& left, const qelt::data::Message& right) {
                return descending ? (right.*dateOf)() < (left.*dateOf)()
                                  : (left.*dateOf)() < (right.*dateOf)();
            },
            each);
    } else {
        m_listing.apply(kept, std::move(listed), each);
    }
    m_listing.then([this, currentId = m_batchCurrentId] { endListing(currentId); });
    m_endingBatch = false;
    if (updates)
        setUpdatesEnabled(true);
}

void MessageBrowserMainPaneTreeWidget::suspendSorting()
{
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
}

void MessageBrowserMainPaneTreeWidget::resumeSorting()
{
    // The rows are in order already: turned on plainly, sorting would sort them all again, with
    // their entries, in one turn. It comes on over no column instead, which sorts nothing, and the
    // header then shows the column and order again without asking for a sort.
    QHeaderView* sorts = header();
    const int column = sorts->sortIndicatorSection();
    const Qt::SortOrder order = sorts->sortIndicatorOrder();
    const QSignalBlocker blocker(sorts);
    sorts->setSortIndicator(-1, order);
    setSortingEnabled(true);
    sorts->setSortIndicator(column, order);
}

void MessageBrowserMainPaneTreeWidget::endListing(std::optional<int> currentId)
{
    if (--m_listingsQueued > 0)
        return;
    m_listedIds.clear();
    // Every row went in at its place, as sorting each new row would have put it.
    if (m_sortSuspended)
        resumeSorting();
    m_sortSuspended = false;
    QTreeWidgetItem* row = currentId ? findMessageItem(*currentId) : nullptr;
    if (row && m_endingBatch) {
        setCurrentItem(row);
        scrollToItem(row);
    } else if (row && !currentIndex().isValid()) {
        // The window has shown the list since the batch ended: the row becomes current where it
        // is, without a selection or a scroll the user did not ask for.
        selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
    }
    m_fitter.endListing();
    if (m_releaseWhenListed) {
        m_releaseWhenListed = false;
        m_recipients.release();
    } else {
        m_recipients.start();
    }
}
