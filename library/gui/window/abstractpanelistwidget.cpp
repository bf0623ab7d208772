/*
 * Lets the list handle each key before the row it reached is chosen, and drops a selection that a
 * removal is about to take away.
 */
#include "abstractpanelistwidget.h"

#include "panekeys_p.h"

AbstractPaneListWidget::AbstractPaneListWidget(QWidget* parent)
    : QListWidget(parent)
    , m_window(parent)
{ }

AbstractPaneListWidget::~AbstractPaneListWidget() = default;

QListWidgetItem* AbstractPaneListWidget::getSelectedListWidgetItem() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

void AbstractPaneListWidget::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    if (panekeys::movesCurrent(event))
        panekeys::chooseReachedRow(this, selectionCommand(currentIndex(), event));
}

void AbstractPaneListWidget::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    const QListWidgetItem* selected = getSelectedListWidgetItem();
    const int selectedRow = selected ? row(selected) : -1;
    // Without a single selected item selectedRow is -1, below any first, so the test fails.
    if (!parent.isValid() && selectedRow >= first && selectedRow <= last) {
        setCurrentItem(nullptr);
        clearSelection();
    }
    // Runs last, so the view finds no current row to move on.
    QListWidget::rowsAboutToBeRemoved(parent, first, last);
}
