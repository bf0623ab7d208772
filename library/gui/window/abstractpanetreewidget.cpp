/*
 * Lets the tree handle each key before the row it reached is chosen, and reports the selection as
 * one item or null.
 */
#include "abstractpanetreewidget.h"

#include "panekeys_p.h"

AbstractPaneTreeWidget::AbstractPaneTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
    , m_window(parent)
{ }

AbstractPaneTreeWidget::~AbstractPaneTreeWidget() = default;

QTreeWidgetItem* AbstractPaneTreeWidget::getSelectedTreeWidgetItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

void AbstractPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    // currentIndex() is read after the base call, so it is the new row.
    if (panekeys::movesCurrent(event))
        panekeys::chooseReachedRow(this, selectionCommand(currentIndex(), event));
}
