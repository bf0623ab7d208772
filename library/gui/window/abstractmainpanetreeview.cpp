/*
 * Forwards the parent to the base and adds no state.
 */
#include "abstractmainpanetreeview.h"

AbstractMainPaneTreeView::AbstractMainPaneTreeView(QWidget* parent)
    : AbstractPaneTreeView(parent)
{ }

AbstractMainPaneTreeView::~AbstractMainPaneTreeView() = default;
