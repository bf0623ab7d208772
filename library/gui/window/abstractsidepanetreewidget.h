#pragma once

#include "abstractpanetreewidget.h"

// The base of a browser's side tree pane, which shows the places to look.
class AbstractSidePaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSidePaneTreeWidget)

public:
    explicit AbstractSidePaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractSidePaneTreeWidget() override;
};
