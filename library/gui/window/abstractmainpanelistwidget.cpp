/*
 * Gives the list pane its own FocusedRow.
 */
#include "abstractmainpanelistwidget.h"

#include "focusedrow.h"

AbstractMainPaneListWidget::AbstractMainPaneListWidget(QWidget* parent)
    : AbstractPaneListWidget(parent)
    , m_focusedRow(std::make_unique<FocusedRow>(this, nullptr))
{ }

// Defaulted here because the unique_ptr's deleter needs FocusedRow complete.
AbstractMainPaneListWidget::~AbstractMainPaneListWidget() = default;
