#include "messagelistrecipientreader.h"

#include "messagebrowsermainpanetreewidget.h"
#include "messagelistcolumnfitter.h"
#include "messageviewer.h"

#include "gui/itemdata.h"
#include "gui/window/modalrun.h"

#include "message3.pb.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

#include <vector>

namespace {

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
{ }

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
    ++m_round;
    m_reads = 0;
    m_cursor = 0;
    finish();
}

void MessageListRecipientReader::start()
{
    if (m_held)
        return;
    // A listing since the reading began had the fitter wait for it: the fit still waits for the
    // last name.
    if (m_reading)
        m_fitter.beginReading();
    send(true);
}

void MessageListRecipientReader::hold()
{
    m_held = true;
}

void MessageListRecipientReader::release()
{
    m_held = false;
    start();
}

void MessageListRecipientReader::send(bool everyRowInView)
{
    if (m_pending.empty()) {
        finish();
        return;
    }
    if (modal::closing(&m_list)) {
        m_pending.clear();
        return;
    }
    if (!m_reading) {
        m_reading = true;
        m_fitter.beginReading();
    }
    // The rows in view first: what the user is looking at, the current row among them (the one
    // the keys move from) before the others.
    const QTreeWidgetItem* current = m_list.currentItem();
    while (current && current->parent())
        current = current->parent();
    std::vector<int> inView;
    for (QTreeWidgetItem* item = m_list.itemAt(0, 0); item; item = m_list.itemBelow(item)) {
        if (m_list.visualItemRect(item).top() >= m_list.viewport()->height())
            break;
        if (item->parent() || !m_pending.count(idOf(item)))
            continue;
        if (item == current)
            inView.insert(inView.begin(), idOf(item));
        else
            inView.push_back(idOf(item));
    }
    for (const int id : inView) {
        if (!everyRowInView && m_reads >= MaximumReads)
            return;
        read(id);
    }
    // Then the others in list order. A row can go while its names are read: the cursor goes
    // round the list at most once.
    for (int left = m_list.topLevelItemCount(); left > 0 && m_reads < MaximumReads && !m_pending.empty(); --left) {
        if (m_cursor >= m_list.topLevelItemCount())
            m_cursor = 0;
        const QTreeWidgetItem* row = m_list.topLevelItem(m_cursor++);
        if (row && m_pending.count(idOf(row)))
            read(idOf(row));
    }
    // What is left belongs to no row.
    if (m_reads == 0) {
        m_pending.clear();
        finish();
    }
}

void MessageListRecipientReader::read(int messageId)
{
    m_pending.erase(messageId);
    ++m_reads;
    const int round = m_round;
    ReadMessageUsers(messageId, qelt::data::Message::TO)
        .then(&m_context, [this, round, messageId](const MessageUsers& read) {
            landed(round, messageId, read.whyNotRead.isEmpty() ? FormatUserNames(read.users) : QString(),
                read.whyNotRead);
        });
}

void MessageListRecipientReader::landed(int round, int messageId, const QString& names, const QString& why)
{
    // A read for a list emptied since names a row no longer there.
    if (round != m_round)
        return;
    --m_reads;
    // The window may be closing: nothing more is read for it.
    if (modal::closing(&m_list)) {
        m_pending.clear();
        return;
    }
    // Once is enough: the rows after it would fail the same way, each after its own wait.
    if (!why.isEmpty()) {
        // The reads still on their way belong to a round that is over: none of them is told.
        m_pending.clear();
        ++m_round;
        m_reads = 0;
        finish();
        m_notRead(why);
        return;
    }
    // The row may have gone meanwhile.
    if (QTreeWidgetItem* listed = m_list.findMessageItem(messageId))
        listed->setText(MessageBrowserMainPaneTreeWidget::ToColumn, names);
    send(false);
}

void MessageListRecipientReader::finish()
{
    if (m_reads > 0 || !m_pending.empty() || !m_reading)
        return;
    m_reading = false;
    m_fitter.endReading(false);
    // A list sorted by To puts every row where its names belong once they are all in.
    const QHeaderView* header = m_list.header();
    if (m_list.isSortingEnabled() && header->sortIndicatorSection() == MessageBrowserMainPaneTreeWidget::ToColumn)
        m_list.sortItems(MessageBrowserMainPaneTreeWidget::ToColumn, header->sortIndicatorOrder());
}
