#include "documentsearchdelegate.h"

#include "documentsearcheditor.h"

DocumentSearchDelegate::DocumentSearchDelegate(QObject* parent)
    : AbstractSearchDelegate(parent)
{ }

DocumentSearchDelegate::~DocumentSearchDelegate() = default;

QWidget* DocumentSearchDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new DocumentSearchEditor(parent);
    // Connected once the editor is built, so its own start-up changes report nothing.
    connect(editor, &AbstractSearchEditor::commitData, this, &QAbstractItemDelegate::commitData);
    return editor;
}
