/*
 * Supplies the wizard fields with the selected revision, as shown text and as the server's start
 * string; both are empty unless exactly one item is selected.
 */
#include "revisionhistorylistwidget.h"

#include <QListWidgetItem>

RevisionHistoryListWidget::RevisionHistoryListWidget(QWidget* parent)
    : QListWidget(parent)
{ }

RevisionHistoryListWidget::~RevisionHistoryListWidget() = default;

QString RevisionHistoryListWidget::revisionDateTime() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first()->text() : QString();
}

QString RevisionHistoryListWidget::revisionSysStart() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first()->data(Qt::UserRole).toString() : QString();
}
