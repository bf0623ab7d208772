#include "abstractmainpanelistwidget.h"

AbstractMainPaneListWidget::AbstractMainPaneListWidget(QWidget* parent)
    : AbstractPaneListWidget(parent)
{ }

AbstractMainPaneListWidget::~AbstractMainPaneListWidget() = default;
