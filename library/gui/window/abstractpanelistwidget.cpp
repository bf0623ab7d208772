#include "abstractpanelistwidget.h"

#include "panekeys_p.h"

AbstractPaneListWidget::AbstractPaneListWidget(QWidget* parent)
    : QListWidget(parent)
    , m_window(parent)
{ }

AbstractPaneListWidget::~AbstractPaneListWidget() = default;

void AbstractPaneListWidget::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractPaneListWidget::receiveReply(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }

void AbstractPaneListWidget::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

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
