#include "messagelistcolumnfitter.h"

#include "messagebrowsermainpanetreewidget.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QModelIndex>
#include <QStyle>
#include <QTreeView>

#include <array>

MessageListColumnFitter::MessageListColumnFitter(QTreeView& list)
    : m_list(list)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { timeout(); });
    // The list sizes its columns itself: the dates always whole, the names and the subject in
    // what width is left. A stretched last column would be squeezed below its dates when the
    // pane is narrow.
    QHeaderView* header = list.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    QObject::connect(header, &QHeaderView::sectionResized, &m_context, [this] { sectionResized(); });
    const QAbstractItemModel* model = list.model();
    const auto request = [this] { this->request(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context, request);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context, request);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context, request);
    // An emptied list forgets which rows were expanded.
    QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, [this] {
        m_rowsExpanded = false;
        this->request();
    });
    // Permissions shown or hidden are check boxes the user reaches for at once: the columns are
    // fitted when the list is next laid out, before anything asks where its rows are.
    QObject::connect(&list, &QTreeView::expanded, &m_context, [this] {
        m_rowsExpanded = true;
        requestOnLayout();
    });
    QObject::connect(&list, &QTreeView::collapsed, &m_context, [this] { requestOnLayout(); });
}

void MessageListColumnFitter::request()
{
    if (m_state == State::Idle && !m_timer.isActive())
        m_timer.start();
}

void MessageListColumnFitter::requestOnLayout()
{
    if (m_state != State::Idle && m_state != State::DueOnLayout)
        return;
    m_state = State::DueOnLayout;
    if (!m_timer.isActive())
        m_timer.start();
}

void MessageListColumnFitter::allExpanded(bool expanded)
{
    m_rowsExpanded = expanded;
    requestOnLayout();
}

void MessageListColumnFitter::laidOut()
{
    if (m_state != State::DueOnLayout)
        return;
    m_timer.stop();
    fit();
}

void MessageListColumnFitter::beginListing()
{
    // Columns sized to their contents measure every row whenever the list is laid out, and
    // sorting, making a row current, scrolling to it and what the window does after a load each
    // lay it out: the columns are sized once, when the window is back in the event loop.
    if (m_state == State::SizedByUser)
        return;
    m_state = State::Listing;
    m_timer.stop();
}

void MessageListColumnFitter::endListing()
{
    if (m_state != State::Listing)
        return;
    m_state = State::Listed;
    m_timer.start();
}

void MessageListColumnFitter::beginReading()
{
    switch (m_state) {
    case State::Idle:
    case State::DueOnLayout:
        // Every name set would have the columns measure their rows again: they are measured once
        // the reading is over.
        m_state = State::Reading;
        m_timer.stop();
        break;
    case State::Listed:
        // The listing's fit stays due: the user sees the rows fitted while the names come.
        m_state = State::Reading;
        break;
    default:
        break;
    }
}

void MessageListColumnFitter::endReading(bool more)
{
    if (m_state == State::Listed && more) {
        m_state = State::Reading;
    } else if (m_state == State::Reading && !more) {
        m_state = State::Idle;
        if (!m_timer.isActive())
            m_timer.start();
    }
}

void MessageListColumnFitter::fitWhileReading()
{
    if (m_state == State::Reading && !m_timer.isActive())
        m_timer.start();
}

void MessageListColumnFitter::sectionResized()
{
    // Only the user resizes a column while a mouse button is down on the header.
    if (m_state == State::Fitting || QApplication::mouseButtons() == Qt::NoButton)
        return;
    m_state = State::SizedByUser;
    m_timer.stop();
}

void MessageListColumnFitter::timeout()
{
    switch (m_state) {
    case State::Idle:
    case State::DueOnLayout:
    case State::Listed:
    case State::Reading:
        fit();
        break;
    case State::Listing:
    case State::Fitting:
    case State::SizedByUser:
        break;
    }
}

void MessageListColumnFitter::fit()
{
    using Pane = MessageBrowserMainPaneTreeWidget;
    const State after = m_state == State::Reading ? State::Reading : State::Idle;
    m_state = State::Fitting;
    // Each column is measured once a fit, up to the header's precision in rows, as columns sized
    // to their contents would be.
    QHeaderView* columns = m_list.header();
    const QAbstractItemView& view = m_list;
    const auto needs
        = [&](int column) { return qMax(view.sizeHintForColumn(column), columns->sectionSizeHint(column)); };
    const int created = needs(Pane::CreatedColumn);
    const int modified = needs(Pane::ModifiedColumn);
    columns->resizeSection(Pane::CreatedColumn, created);
    columns->resizeSection(Pane::ModifiedColumn, modified);
    int left = m_list.viewport()->width() - created - modified;
    std::array<int, 3> need {};
    std::array<int, 3> least {};
    for (const int column : {Pane::ToColumn, Pane::FromColumn, Pane::SubjectColumn}) {
        need[column] = needs(column);
        least[column] = qMin(need[column], columns->sectionSizeHint(column));
    }
    // While names are still to come the To column keeps room for them beside its icon (the icon
    // and as much again for its spacing), a sender's name wide, so that each shows as its read
    // lands rather than once the last is in.
    if (m_namesDue) {
        const int icon = m_list.iconSize().isValid() ? m_list.iconSize().width()
                                                     : m_list.style()->pixelMetric(QStyle::PM_SmallIconSize);
        need[Pane::ToColumn] = qMax(need[Pane::ToColumn], need[Pane::FromColumn] + 2 * icon);
    }
    // The names of the recipients are the longest texts and the least read: their column keeps
    // a few names' width and is cut first, but never the permissions shown under a message, which
    // are the check boxes the user toggles.
    const int toLeast = qMax(
        qMin(need[Pane::ToColumn], qMax(least[Pane::ToColumn], 12 * m_list.fontMetrics().averageCharWidth())),
        permissionsWidth());
    // The sender and the subject share the width the dates and that leave: the one that needs
    // less than an even share takes what it needs and leaves the rest to the other; each keeps
    // at least its header's label.
    std::array<int, 3> width {};
    int budget = left - toLeast;
    const bool fromFirst = need[Pane::FromColumn] <= need[Pane::SubjectColumn];
    const int first = fromFirst ? Pane::FromColumn : Pane::SubjectColumn;
    const int second = fromFirst ? Pane::SubjectColumn : Pane::FromColumn;
    width[first] = qMax(qMin(need[first], qMax(0, budget) / 2), least[first]);
    budget -= width[first];
    width[second] = qMax(qMin(need[second], budget), least[second]);
    left -= width[Pane::FromColumn] + width[Pane::SubjectColumn];
    width[Pane::ToColumn] = qMax(qMin(need[Pane::ToColumn], left), toLeast);
    left -= width[Pane::ToColumn];
    // A list that shows every text whole gives what width is left over to the subject.
    if (left > 0)
        width[Pane::SubjectColumn] += left;
    for (const int column : {Pane::ToColumn, Pane::FromColumn, Pane::SubjectColumn})
        columns->resizeSection(column, width[column]);
    m_state = after;
}

int MessageListColumnFitter::permissionsWidth() const
{
    // Every message shows the same permissions: the first one shown tells the width of all. The
    // rows are walked by model index, which a list of many thousand rows finds at once.
    if (!m_rowsExpanded)
        return 0;
    const QAbstractItemModel* rows = m_list.model();
    const int indent = m_list.rootIsDecorated() ? 1 : 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex message = rows->index(row, 0);
        // A row never expanded has no entries yet, which its count tells at once: in a long list
        // most rows are passed over before the view is asked whether they show (a look-up of its
        // own for each row).
        if (rows->rowCount(message) == 0 || m_list.isRowHidden(row, QModelIndex())
            || !m_list.isExpanded(message))
            continue;
        int widest = 0;
        for (int i = 0; i < rows->rowCount(message); ++i) {
            const QModelIndex node = rows->index(i, 0, message);
            widest
                = qMax(widest, (indent + 1) * m_list.indentation() + m_list.sizeHintForIndex(node).width());
            if (!m_list.isExpanded(node))
                continue;
            for (int j = 0; j < rows->rowCount(node); ++j)
                widest = qMax(widest,
                    (indent + 2) * m_list.indentation()
                        + m_list.sizeHintForIndex(rows->index(j, 0, node)).width());
        }
        return widest;
    }
    return 0;
}
