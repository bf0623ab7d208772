/*
 * Keeps the constructor's parent as the owning window, possibly null.
 */
#include "abstractpanetreeview.h"

AbstractPaneTreeView::AbstractPaneTreeView(QWidget* parent)
    : QTreeView(parent)
    , m_window(parent)
{ }

AbstractPaneTreeView::~AbstractPaneTreeView() = default;
