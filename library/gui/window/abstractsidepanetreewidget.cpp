/*
 * Tree counterpart of the side list: clicks and choosing keys end in itemOpened, other keys go to
 * the base pane.
 */
#include "abstractsidepanetreewidget.h"

#include "sidepanekeys_p.h"

#include <QKeyEvent>
#include <QTreeWidgetItem>

AbstractSidePaneTreeWidget::AbstractSidePaneTreeWidget(QWidget* parent)
    : AbstractPaneTreeWidget(parent)
{
    // itemClicked also carries a column, which is dropped here: an entry opens as a whole.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit itemOpened(item); });
}

AbstractSidePaneTreeWidget::~AbstractSidePaneTreeWidget() = default;

void AbstractSidePaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    if (!sidepanekeys::choosesCurrent(event)) {
        AbstractPaneTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    QTreeWidgetItem* item = currentItem();
    // With no current item or a disabled one the key is still used up, as it was accepted above.
    if (!item || item->isDisabled())
        return;
    // Passing the current column keeps the keyboard in the same cell while the selection changes.
    setCurrentItem(item, currentColumn(), QItemSelectionModel::ClearAndSelect);
    emit itemOpened(item);
}

QItemSelectionModel::SelectionFlags AbstractSidePaneTreeWidget::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    return sidepanekeys::moveSelection(event, AbstractPaneTreeWidget::selectionCommand(index, event));
}

void AbstractSidePaneTreeWidget::keyboardSearch(const QString& search)
{
    sidepanekeys::searchWithoutChoosing(this, [&] { AbstractPaneTreeWidget::keyboardSearch(search); });
}
