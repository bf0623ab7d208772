#include "messagesearchdelegate.h"

#include "messagesearcheditor.h"

MessageSearchDelegate::MessageSearchDelegate(QObject* parent)
    : AbstractSearchDelegate(parent)
{ }

MessageSearchDelegate::~MessageSearchDelegate() = default;

QWidget* MessageSearchDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new MessageSearchEditor(parent);
    // Connected once the editor is built, so its own start-up changes report nothing.
    connect(editor, &AbstractSearchEditor::commitData, this, &QAbstractItemDelegate::commitData);
    return editor;
}
