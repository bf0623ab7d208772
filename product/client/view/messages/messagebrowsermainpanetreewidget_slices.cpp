#include "messagebrowsermainpanetreewidget.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <cstddef>
#include <functional>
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
    m_batchKept.push_back(kept);
    m_batchParts.push_back({1, [row = &message] { return std::vector<const qelt::data::Message*> {row}; }});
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
    ++m_batches;
}

void MessageBrowserMainPaneTreeWidget::endBatch()
{
    if (--m_batches > 0)
        return;
    std::size_t most = 0;
    for (const BatchPart& part : m_batchParts)
        most += part.most;
    // Only once a reply may add a row: a batch whose replies list nothing leaves the list as it was.
    if (most == 0) {
        m_batchParts.clear();
        m_batchKept.clear();
        return;
    }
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
    const bool byDate = (m_sortSuspended || isSortingEnabled()) && m_batchParts.size() == 1
        && (column == ModifiedColumn || column == CreatedColumn);
    const auto kept = std::make_shared<decltype(m_batchKept)>(std::move(m_batchKept));
    m_batchKept.clear();
    std::vector<BatchPart> parts = std::move(m_batchParts);
    m_batchParts.clear();
    // The row made current once the listing is in: that of the last message the batch lists.
    const auto currentId = std::make_shared<std::optional<int>>();
    auto listed = [parts = std::move(parts), currentId, most] {
        std::vector<const qelt::data::Message*> rows;
        rows.reserve(most);
        for (const BatchPart& part : parts) {
            const std::vector<const qelt::data::Message*> picked = part.listed();
            rows.insert(rows.end(), picked.begin(), picked.end());
        }
        if (!rows.empty())
            *currentId = rows.back()->message_id();
        return rows;
    };
    // What every row adds to goes in grown once: grown as the rows come, each would move all it
    // holds in the turn of some slice.
    const auto more = static_cast<qsizetype>(most);
    m_index.reserve(more);
    m_listedIds.reserve(m_listedIds.size() + more);
    m_recipients.reserve(most);
    ++m_listingsQueued;
    // The first slice goes in now, with the list not repainting each row: the whole list is
    // painted afresh when updates come back on, so the view need not find where on the page the
    // current row changed, which sizes every row above it.
    const bool updates = updatesEnabled();
    if (updates)
        setUpdatesEnabled(false);
    m_endingBatch = true;
    const auto each = [this](const qelt::data::Message& message) { listRow(message); };
    const bool descending = header()->sortIndicatorOrder() == Qt::DescendingOrder;
    const auto dateOf = column == ModifiedColumn ? &qelt::data::Message::message_modification_date
                                                 : &qelt::data::Message::message_creation_date;
    const auto byDateLess
        = [descending, dateOf](const qelt::data::Message& left, const qelt::data::Message& right) {
              return descending ? (right.*dateOf)() < (left.*dateOf)() : (left.*dateOf)() < (right.*dateOf)();
          };
    m_listing.applySifted<qelt::data::Message>(
        kept, most, std::move(listed), byDate ? std::optional(byDateLess) : std::nullopt, each);
    m_listing.then([this, currentId] { endListing(*currentId); });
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
