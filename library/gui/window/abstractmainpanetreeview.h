#pragma once

#include "abstractpanetreeview.h"

// The base of a main pane built on a tree view over a model.
class AbstractMainPaneTreeView : public AbstractPaneTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainPaneTreeView)

public:
    explicit AbstractMainPaneTreeView(QWidget* parent = nullptr);
    ~AbstractMainPaneTreeView() override;
};
