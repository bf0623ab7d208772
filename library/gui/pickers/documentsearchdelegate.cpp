/*
 * Supplies the cell editor for document criteria: createEditor() builds a new DocumentSearchEditor
 * and passes it through the inherited reportChanges().
 */
#include "documentsearchdelegate.h"

#include "documentsearcheditor.h"

DocumentSearchDelegate::DocumentSearchDelegate(QObject* parent)
    : AbstractSearchDelegate(parent)
{ }

DocumentSearchDelegate::~DocumentSearchDelegate() = default;

QWidget* DocumentSearchDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return reportChanges(new DocumentSearchEditor(parent));
}
