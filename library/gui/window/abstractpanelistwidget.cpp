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
