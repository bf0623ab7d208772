#pragma once

#include "abstractpanetreewidget.h"

// The base of a browser's main tree pane, which shows what the selected place holds.
class AbstractMainPaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainPaneTreeWidget)

public:
    explicit AbstractMainPaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractMainPaneTreeWidget() override;
};
