#include "abstractpanetreewidget.h"

#include "panekeys_p.h"

AbstractPaneTreeWidget::AbstractPaneTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
    , m_window(parent)
{ }

AbstractPaneTreeWidget::~AbstractPaneTreeWidget() = default;

void AbstractPaneTreeWidget::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractPaneTreeWidget::receiveReply(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }

void AbstractPaneTreeWidget::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

QTreeWidgetItem* AbstractPaneTreeWidget::getSelectedTreeWidgetItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

void AbstractPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    if (panekeys::movesCurrent(event))
        panekeys::chooseReachedRow(this, selectionCommand(currentIndex(), event));
}
