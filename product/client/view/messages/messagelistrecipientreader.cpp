#include "messagelistrecipientreader.h"

#include "messagebrowsermainpanetreewidget.h"
#include "messagelistcolumnfitter.h"
#include "messageviewer.h"

#include "gui/itemdata.h"
#include "gui/waitcursor.h"
#include "gui/window/modalrun.h"

#include "message3.pb.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTreeWidgetItem>
#include <QVariant>

#include <utility>
#include <vector>

namespace {

// How long, in milliseconds, one slice of the To names read from the event loop may keep the
// user waiting.
constexpr qint64 SliceMs = 40;

int idOf(const QTreeWidgetItem* item)
{
    return item->data(0, ItemIdRole).toInt();
}

} // namespace

MessageListRecipientReader::MessageListRecipientReader(MessageBrowserMainPaneTreeWidget& list,
    MessageListColumnFitter& fitter, std::function<void(const QString& reason)> notRead)
    : m_list(list)
    , m_fitter(fitter)
    , m_notRead(std::move(notRead))
{
    // The user's input is taken between two slices.
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    QObject::connect(&m_slice, &QTimer::timeout, &m_context, [this] { readSlice(); });
    QObject::connect(list.header(), &QHeaderView::sortIndicatorChanged, &m_context,
        [this](int column, Qt::SortOrder order) { sortIndicatorChanged(column, order); });
}

void MessageListRecipientReader::add(int messageId)
{
    m_pending.insert(messageId);
}

void MessageListRecipientReader::remove(int messageId)
{
    m_pending.erase(messageId);
}

void MessageListRecipientReader::clear()
{
    m_pending.clear();
    m_cursor = 0;
}

void MessageListRecipientReader::start()
{
    if (!m_pending.empty() && !m_slice.isActive())
        m_slice.start();
}

void MessageListRecipientReader::beginReading()
{
    m_reading = true;
    m_fitter.beginReading();
}

void MessageListRecipientReader::endReading()
{
    m_reading = false;
    start();
    m_fitter.endReading(m_slice.isActive());
}

void MessageListRecipientReader::readSlice()
{
    // A slice that runs inside the wait for another's exchange leaves the rows to that one.
    if (m_reading)
        return;
    // The rows were read or went since this slice was asked for.
    if (m_pending.empty()) {
        m_fitter.endReading(false);
        return;
    }
    if (modal::closing(&m_list)) {
        m_pending.clear();
        return;
    }
    beginReading();
    readFor(SliceMs);
    endReading();
}

void MessageListRecipientReader::readFor(qint64 milliseconds)
{
    QElapsedTimer slice;
    slice.start();
    // The rows in view first, in a slice of their own whatever time they take: they are what the
    // user is looking at.
    std::vector<int> visible;
    for (QTreeWidgetItem* item = m_list.itemAt(0, 0); item; item = m_list.itemBelow(item)) {
        if (m_list.visualItemRect(item).top() >= m_list.viewport()->height())
            break;
        if (!item->parent() && m_pending.count(idOf(item)))
            visible.push_back(idOf(item));
    }
    for (const int id : visible) {
        if (!read(id))
            return;
    }
    // They are painted before the others are read.
    if (!visible.empty())
        return;
    // Then the others in list order, as long as the slice lasts. A row can go while its names
    // are read: the cursor goes round the list at most once more than there are rows.
    for (int left = m_list.topLevelItemCount() + 1; !m_pending.empty() && left > 0; --left) {
        if (slice.elapsed() >= milliseconds)
            return;
        if (m_cursor >= m_list.topLevelItemCount())
            m_cursor = 0;
        const QTreeWidgetItem* row = m_list.topLevelItem(m_cursor++);
        if (row && m_pending.count(idOf(row)) && !read(idOf(row)))
            return;
    }
    // What is left belongs to no row.
    m_pending.clear();
}

void MessageListRecipientReader::readAll()
{
    utils::WaitCursor waitCursor(true);
    std::vector<int> ids;
    for (int index = 0; index < m_list.topLevelItemCount(); ++index) {
        if (const int id = idOf(m_list.topLevelItem(index)); m_pending.count(id))
            ids.push_back(id);
    }
    const bool nested = m_reading;
    if (!nested)
        beginReading();
    for (const int id : ids) {
        if (m_pending.count(id) && !read(id))
            break;
    }
    // Rows listed while the names were read are read as usual.
    if (!nested)
        endReading();
}

bool MessageListRecipientReader::read(int messageId)
{
    m_pending.erase(messageId);
    const QTreeWidgetItem* row = m_list.findMessageItem(messageId);
    const QVariant stored
        = row ? row->data(0, MessageBrowserMainPaneTreeWidget::StoredMessageRole) : QVariant();
    if (!stored.canConvert<qelt::data::Message>())
        return true;
    qelt::data::Users users;
    const QString why
        = ReadMessageUsers(recordIn<qelt::data::Message>(stored), qelt::data::Message::TO, users);
    // The window may have been closed during the wait: nothing more is read for it.
    if (modal::closing(&m_list)) {
        m_pending.clear();
        return false;
    }
    // Once is enough: the rows after it would fail the same way, each after its own wait.
    if (!why.isEmpty()) {
        m_pending.clear();
        m_notRead(why);
        return false;
    }
    // The row may have gone, or been refreshed, during the wait.
    if (QTreeWidgetItem* listed = m_list.findMessageItem(messageId))
        listed->setText(MessageBrowserMainPaneTreeWidget::ToColumn, FormatUserNames(users));
    return true;
}

void MessageListRecipientReader::sortIndicatorChanged(int column, Qt::SortOrder order)
{
    if (column != MessageBrowserMainPaneTreeWidget::ToColumn || m_pending.empty()
        || !m_list.isSortingEnabled())
        return;
    readAll();
    // The view may have sorted by the names it had before this ran: it sorts again with all.
    if (m_list.isSortingEnabled() && !modal::closing(&m_list))
        m_list.sortItems(MessageBrowserMainPaneTreeWidget::ToColumn, order);
}
