#pragma once

#include "abstractpanelistwidget.h"

// The base of a browser's main list pane, which shows what the selected place holds.
class AbstractMainPaneListWidget : public AbstractPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainPaneListWidget)

public:
    explicit AbstractMainPaneListWidget(QWidget* parent = nullptr);
    ~AbstractMainPaneListWidget() override;
};
