#pragma once

#include "abstractpanelistwidget.h"

// The base of a browser's side list pane, which shows the places to look.
class AbstractSidePaneListWidget : public AbstractPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSidePaneListWidget)

public:
    explicit AbstractSidePaneListWidget(QWidget* parent = nullptr);
    ~AbstractSidePaneListWidget() override;
};
