/*
 * Keeps moving apart from opening: clicks and choosing keys end in itemOpened, while other keys go
 * to the base pane.
 */
#include "abstractsidepanelistwidget.h"

#include "sidepanekeys_p.h"

#include <QKeyEvent>
#include <QListWidgetItem>

AbstractSidePaneListWidget::AbstractSidePaneListWidget(QWidget* parent)
    : AbstractPaneListWidget(parent)
{
    connect(this, &QListWidget::itemClicked, this, &AbstractSidePaneListWidget::itemOpened);
}

AbstractSidePaneListWidget::~AbstractSidePaneListWidget() = default;

void AbstractSidePaneListWidget::keyPressEvent(QKeyEvent* event)
{
    if (!sidepanekeys::choosesCurrent(event)) {
        AbstractPaneListWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    QListWidgetItem* item = currentItem();
    // The key is already accepted, so on an empty list or a disabled entry it is used up without
    // opening anything.
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // Selected before the signal, so receivers find the entry already selected.
    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    emit itemOpened(item);
}

QItemSelectionModel::SelectionFlags AbstractSidePaneListWidget::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    // The base pane's keyPressEvent also asks for this command, for the row reached.
    return sidepanekeys::moveSelection(event, AbstractPaneListWidget::selectionCommand(index, event));
}

void AbstractSidePaneListWidget::keyboardSearch(const QString& search)
{
    sidepanekeys::searchWithoutChoosing(this, [&] { AbstractPaneListWidget::keyboardSearch(search); });
}
