#include "abstractpanetreewidget.h"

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
