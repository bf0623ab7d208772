/*
 * Creates a new MessageSearchEditor whenever the view asks for an editor, passing it through
 * reportChanges() before handing it over.
 */
#include "messagesearchdelegate.h"

#include "messagesearcheditor.h"

MessageSearchDelegate::MessageSearchDelegate(QObject* parent)
    : AbstractSearchDelegate(parent)
{ }

MessageSearchDelegate::~MessageSearchDelegate() = default;

QWidget* MessageSearchDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return reportChanges(new MessageSearchEditor(parent));
}
