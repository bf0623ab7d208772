/*
 * Puts the document delegate on column 0 before adding the first criterion row, then fits the
 * column to its contents.
 */
#include "documentsearchtableview.h"

#include "documentsearchdelegate.h"

DocumentSearchTableView::DocumentSearchTableView(QWidget* parent)
    : SearchTableView(parent)
    , m_delegate(new DocumentSearchDelegate(this))
{
    setItemDelegateForColumn(0, m_delegate);
    addRow(0);
    resizeColumnToContents(0);
    show();
}

DocumentSearchTableView::~DocumentSearchTableView() = default;
