#include "focusedrow.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>

FocusedRow::FocusedRow(QAbstractItemView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{
    view->installEventFilter(this);
    const QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &FocusedRow::chooseLater);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FocusedRow::chooseLater);
    connect(model, &QAbstractItemModel::modelReset, this, &FocusedRow::chooseLater);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && m_view->hasFocus())
            m_marked = true;
    });
}

FocusedRow::~FocusedRow() = default;

void FocusedRow::choose()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    if (!m_view->hasFocus() || !selection)
        return;
    // The focus may have come while the list was empty, or without the list hearing of it (its
    // window made active while it was the window's focus widget): its rows, once in, give it the
    // first row as the focus would have. A list that showed a row since it took the focus and
    // lost it (a new listing) is left without one, as the window left it.
    if (!m_view->currentIndex().isValid() && !m_marked)
        makeFirstRowCurrent();
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || selection->hasSelection()
        || m_view->selectionMode() == QAbstractItemView::NoSelection
        || (current.flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled))
            != (Qt::ItemIsSelectable | Qt::ItemIsEnabled))
        return;
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
        command |= QItemSelectionModel::Rows;
    selection->select(current, command);
    emit rowChosen();
}

bool FocusedRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusOut)
        m_marked = false;
    if (watched != m_view || event->type() != QEvent::FocusIn
        || static_cast<const QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        return false;
    // The view makes its first row current only the first time it takes the focus; a list whose
    // current row went with its rows (a delete, a new listing) gets its first row here each time.
    if (!m_view->currentIndex().isValid())
        makeFirstRowCurrent();
    choose();
    return false;
}

void FocusedRow::makeFirstRowCurrent()
{
    // Made current where the list stands, without scrolling, as the view makes it.
    const QModelIndex first = m_view->model()->index(0, 0, m_view->rootIndex());
    if (!first.isValid() || !(first.flags() & Qt::ItemIsEnabled))
        return;
    const bool autoScroll = m_view->hasAutoScroll();
    m_view->setAutoScroll(false);
    m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_view->setAutoScroll(autoScroll);
}

void FocusedRow::chooseLater()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            choose();
        },
        Qt::QueuedConnection);
}
