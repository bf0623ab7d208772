/*
 * Gives the tree pane its own FocusedRow.
 */
#include "abstractmainpanetreewidget.h"

#include "focusedrow.h"

AbstractMainPaneTreeWidget::AbstractMainPaneTreeWidget(QWidget* parent)
    : AbstractPaneTreeWidget(parent)
    , m_focusedRow(std::make_unique<FocusedRow>(this, nullptr))
{ }

// Stays out of the header, where FocusedRow is only declared.
AbstractMainPaneTreeWidget::~AbstractMainPaneTreeWidget() = default;
