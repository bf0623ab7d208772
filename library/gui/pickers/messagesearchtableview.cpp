/*
 * Sets the delegate before adding the first row, since inserting a row opens its persistent editor
 * at once.
 */
#include "messagesearchtableview.h"

#include "messagesearchdelegate.h"

MessageSearchTableView::MessageSearchTableView(QWidget* parent)
    : SearchTableView(parent)
    , m_delegate(new MessageSearchDelegate(this))
{
    setItemDelegateForColumn(0, m_delegate);
    addRow(0);
    resizeColumnToContents(0);
    show();
}

MessageSearchTableView::~MessageSearchTableView() = default;
