#include "messagelistrecipientreader.h"

#include "messagebrowsermainpanetreewidget.h"
#include "messagelistcolumnfitter.h"
#include "messageviewer.h"

#include "gui/itemdata.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"

#include "network/exchangeflight.h"

#include "message3.pb.h"

#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <algorithm>
#include <vector>

namespace {

using Pane = MessageBrowserMainPaneTreeWidget;

// What marks a row whose names could not be read: the role is the row's own, beside its messages.
constexpr int NotReadRole = Pane::MessageItemKindRole + 1;

int idOf(const QTreeWidgetItem* item)
{
    return item->data(0, ItemIdRole).toInt();
}

void setItalic(QTreeWidgetItem* row, bool italic)
{
    QFont font = row->font(Pane::ToColumn);
    if (font.italic() == italic)
        return;
    font.setItalic(italic);
    row->setFont(Pane::ToColumn, font);
}

} // namespace

MessageListRecipientReader::MessageListRecipientReader(MessageBrowserMainPaneTreeWidget& list,
    MessageListColumnFitter& fitter, std::function<void(const QString& reason)> told)
    : m_list(list)
    , m_fitter(fitter)
    , m_told(std::move(told))
{
    // Rows scrolled into view are asked for at once, before those still out of view.
    QObject::connect(m_list.verticalScrollBar(), &QScrollBar::valueChanged, &m_context, [this] {
        if (m_reading && !m_held && !m_pending.empty())
            send();
    });
    // Rows that come, go or move change the rows in view.
    const QAbstractItemModel* model = m_list.model();
    const auto moved = [this] { m_walkedView.reset(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context, moved);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context, moved);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_context, moved);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_context, moved);
    QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, moved);
}

MessageListRecipientReader::Shown MessageListRecipientReader::shown() const
{
    // A place in the view gives its row directly; asking where a row lies has the view look for
    // it from the last row it was asked about.
    const int height = m_list.viewport()->height();
    return {m_list.itemAt(0, 0), m_list.itemAt(0, height - 1), m_list.verticalScrollBar()->value(), height};
}

const std::vector<QTreeWidgetItem*>& MessageListRecipientReader::rowsInView()
{
    const Shown now = shown();
    if (m_walkedView && *m_walkedView == now)
        return m_inView;
    m_inView.clear();
    for (QTreeWidgetItem* item = m_list.itemAt(0, 0); item; item = m_list.itemBelow(item)) {
        if (m_list.visualItemRect(item).top() >= m_list.viewport()->height())
            break;
        m_inView.push_back(item);
    }
    m_walkedView = now;
    return m_inView;
}

bool MessageListRecipientReader::markedNotRead(const QTreeWidgetItem* row)
{
    return row && row->data(Pane::ToColumn, NotReadRole).toBool();
}

void MessageListRecipientReader::reserve(std::size_t more)
{
    // Only ever grown: the set's own reserve shrinks a table larger than asked for, and a short
    // batch ending while a long listing goes in would have the long one's rows grow it again,
    // doubling by doubling, each time a pass over every row in one turn.
    const std::size_t wanted = m_pending.size() + more;
    if (static_cast<float>(wanted)
        > static_cast<float>(m_pending.bucket_count()) * m_pending.max_load_factor())
        m_pending.reserve(wanted);
}

void MessageListRecipientReader::add(int messageId)
{
    m_pending.insert(messageId);
    m_fitter.expectNames(true);
}

bool MessageListRecipientReader::nameAdded(int messageId, const qelt::data::User& user)
{
    QTreeWidgetItem* row = m_list.findMessageItem(messageId);
    if (!row || m_pending.count(messageId) || m_asked.count(messageId) || markedNotRead(row))
        return false;
    qelt::data::Users added;
    *added.add_user() = user;
    const QString names = row->text(Pane::ToColumn);
    // The server lists a message's recipients in the order they were added.
    name(messageId,
        names.isEmpty() ? FormatUserNames(added) : names + QStringLiteral("; ") + FormatUserNames(added));
    return true;
}

void MessageListRecipientReader::remove(int messageId)
{
    m_pending.erase(messageId);
}

void MessageListRecipientReader::clear()
{
    m_pending.clear();
    m_asked.clear();
    ++m_round;
    m_reads = 0;
    m_cursor = 0;
    m_fitter.expectNames(false);
    // The reading stops unfinished: nothing is told of it.
    finish(false);
}

void MessageListRecipientReader::start()
{
    if (m_held)
        return;
    // A listing since the reading began had the fitter wait for it: the fit still waits for the
    // last name.
    if (m_reading)
        m_fitter.beginReading();
    send();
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

void MessageListRecipientReader::send()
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
        m_failed = false;
        m_fittedInView = false;
        m_fitter.beginReading();
    }
    if (m_reads >= MaximumReadsInView)
        return;
    // The rows in view first: what the user is looking at, the current row among them (the one
    // the keys move from) before the others.
    const QTreeWidgetItem* current = m_list.currentItem();
    while (current && current->parent())
        current = current->parent();
    std::vector<int> inView;
    for (QTreeWidgetItem* item : rowsInView()) {
        if (item->parent() || !m_pending.count(idOf(item)))
            continue;
        if (item == current)
            inView.insert(inView.begin(), idOf(item));
        else
            inView.push_back(idOf(item));
    }
    for (const int id : inView) {
        if (m_reads >= MaximumReadsInView)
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
    m_asked.insert(messageId);
    ++m_reads;
    const int round = m_round;
    // The rows are shown already: their names follow the action that listed them, which ends,
    // with its waiting dialog, without them.
    const ExchangeFlight::FollowUpScope followUp;
    ReadMessageUsers(messageId, qelt::data::Message::TO)
        .then(&m_context, [this, round, messageId](const MessageUsers& read) {
            landed(round, messageId, read.whyNotRead.isEmpty() ? FormatUserNames(read.users) : QString(),
                read.whyNotRead, read.answered, read.action.cancelled());
        });
}

void MessageListRecipientReader::landed(
    int round, int messageId, const QString& names, const QString& why, bool answered, bool cancelled)
{
    // A read for a list emptied since names a row no longer there.
    if (round != m_round)
        return;
    --m_reads;
    m_asked.erase(messageId);
    // The window may be closing: nothing more is read for it.
    if (modal::closing(&m_list)) {
        m_pending.clear();
        return;
    }
    if (why.isEmpty()) {
        name(messageId, names);
        fitOnceNamedInView();
        send();
        return;
    }
    markNotRead(messageId, why);
    // Without an answer the rows still waiting would each wait for the same silence: they are
    // marked now, and a new listing reads them again. A refusal concerns its message alone.
    if (!answered) {
        for (const int waiting : m_pending)
            markNotRead(waiting, why);
        m_pending.clear();
    }
    // The user's Cancel ended the reads: that is no news to him.
    if (!m_failed) {
        m_failed = true;
        if (!cancelled)
            m_told(why);
    }
    fitOnceNamedInView();
    send();
}

void MessageListRecipientReader::fitOnceNamedInView()
{
    if (m_fittedInView)
        return;
    for (QTreeWidgetItem* item : rowsInView()) {
        if (!item->parent() && (m_pending.count(idOf(item)) || m_asked.count(idOf(item))))
            return;
    }
    m_fittedInView = true;
    m_fitter.fitWhileReading();
}

void MessageListRecipientReader::name(int messageId, const QString& names)
{
    // The row may have gone meanwhile.
    QTreeWidgetItem* row = m_list.findMessageItem(messageId);
    if (!row)
        return;
    if (markedNotRead(row)) {
        row->setData(Pane::ToColumn, NotReadRole, QVariant());
        row->setToolTip(Pane::ToColumn, QString());
        row->setData(Pane::ToColumn, Qt::AccessibleDescriptionRole, QVariant());
        setItalic(row, false);
    }
    // A message sent to nobody yet (a draft) shows no names, and its row, where the focus lands in
    // its first column, would be read as nothing: a screen reader says that it has no recipients.
    const QVariant spoken = names.isEmpty() ? QVariant(Pane::tr("NoRecipientsName")) : QVariant();
    // A row out of view is named without a word to the list's model: telling it has the model
    // look for the row among all the rows and the view look for its place to repaint it, a step
    // for every row of a long list, for a row nothing shows. The view paints the name once the
    // row comes into view. A list sorted by To is told of every name, so that the row moves to
    // its place at once.
    const QHeaderView* header = m_list.header();
    const bool sortedByTo = m_list.isSortingEnabled() && header->sortIndicatorSection() == Pane::ToColumn;
    if (!sortedByTo) {
        const std::vector<QTreeWidgetItem*>& inView = rowsInView();
        if (std::find(inView.begin(), inView.end(), row) == inView.end()) {
            const QSignalBlocker unheard(m_list.model());
            row->setData(Pane::ToColumn, Qt::AccessibleTextRole, spoken);
            row->setText(Pane::ToColumn, names);
            return;
        }
    }
    row->setData(Pane::ToColumn, Qt::AccessibleTextRole, spoken);
    row->setText(Pane::ToColumn, names);
}

void MessageListRecipientReader::markNotRead(int messageId, const QString& why)
{
    QTreeWidgetItem* row = m_list.findMessageItem(messageId);
    if (!row)
        return;
    const QString reason = Pane::tr("RecipientNamesNotReadToolTip").arg(why);
    row->setData(Pane::ToColumn, NotReadRole, true);
    setItalic(row, true);
    row->setToolTip(Pane::ToColumn, utils::AsTypedText(reason));
    row->setData(Pane::ToColumn, Qt::AccessibleDescriptionRole, reason);
    row->setText(Pane::ToColumn, Pane::tr("RecipientNamesNotRead"));
}

void MessageListRecipientReader::finish(bool tell)
{
    if (m_reads > 0 || !m_pending.empty() || !m_reading)
        return;
    m_reading = false;
    m_fitter.expectNames(false);
    m_fitter.endReading(false);
    if (tell && !m_failed)
        m_told(QString());
    // A list sorted by To puts every row where its names belong once they are all in.
    const QHeaderView* header = m_list.header();
    if (m_list.isSortingEnabled() && header->sortIndicatorSection() == Pane::ToColumn)
        m_list.sortItems(Pane::ToColumn, header->sortIndicatorOrder());
}
