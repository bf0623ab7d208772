/*
 * Lets a message be dragged from one message list to another to change its folder. A left press
 * records where it began, and a long enough move from there serializes the current row's message
 * into a QDrag under a private MIME type. The receiving list parses those bytes and emits
 * moveMessage with its own folder id; no row is added or removed here.
 */
#include "messagebrowsermainpanetreewidget.h"

#include "messagebrowsermainpanetreewidget_p.h"

#include "core/proxy/messagereader.h"
#include "gui/itemicons.h"
#include "gui/window/modalrun.h"

#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <optional>
#include <string>

using messagelist::kindOf;
using messagelist::messageOf;

namespace {

const QString MessageMimeType = QStringLiteral("qelt/proto/Message");

} // namespace

void MessageBrowserMainPaneTreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStartPosition = event->position().toPoint();
    AbstractMainPaneTreeWidget::mousePressEvent(event);
}

void MessageBrowserMainPaneTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Manhattan length adds both axes: with Qt's default start distance of 10, a move of 20 across
    // and 15 down gives 35, which does not yet exceed the limit.
    const int distance = (event->position().toPoint() - m_dragStartPosition).manhattanLength();
    if (distance > QApplication::startDragDistance() + 25)
        performDrag();
}

void MessageBrowserMainPaneTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The list a drag came from accepts it here as well; only dropEvent compares source and
    // folder.
    if (event->mimeData()->hasFormat(MessageMimeType) && event->proposedAction() == Qt::MoveAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserMainPaneTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(MessageMimeType) && event->proposedAction() == Qt::MoveAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserMainPaneTreeWidget::dropEvent(QDropEvent* event)
{
    // Only from the list of another browser window; a drop inside one list moves nothing.
    const auto* source = qobject_cast<const QTreeWidget*>(event->source());
    // The source is null for a drag from another application, so such a drop is ignored.
    if (!source || source == this || event->proposedAction() != Qt::MoveAction
        || !event->mimeData()->hasFormat(MessageMimeType)) {
        event->ignore();
        return;
    }
    const QByteArray data = event->mimeData()->data(MessageMimeType);
    qelt::data::Message message;
    // Bytes that do not parse, or a message already in this list's folder, leave nothing to move.
    if (!message.ParseFromArray(data.constData(), static_cast<int>(data.size()))
        || MessageReader(message).folderId() == m_messageFolderId) {
        event->ignore();
        return;
    }
    emit moveMessage(message, m_messageFolderId);
    event->acceptProposedAction();
}

void MessageBrowserMainPaneTreeWidget::performDrag()
{
    QTreeWidgetItem* item = currentItem();
    // Permission entries below a row have kinds of their own and start no drag.
    if (!item || kindOf(item) != std::optional<int>(MessageItemKind))
        return;
    // The edited copy carries permission toggles not yet saved, so they travel with the drag.
    const std::optional<qelt::data::Message> message = messageOf(item, EditedMessageRole);
    std::string payload;
    if (!message || !message->SerializeToString(&payload))
        return;
    auto* mimeData = new QMimeData;
    mimeData->setData(MessageMimeType, QByteArray::fromStdString(payload));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the MIME data.
    drag->setMimeData(mimeData);
    drag->setPixmap(itemicons::pixmap(QStringLiteral(":icons/32x32/mail.png")));
    modal::exec(*drag, Qt::MoveAction);
}
