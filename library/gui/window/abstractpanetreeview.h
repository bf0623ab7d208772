#pragma once

#include "component/icomponent.h"

#include <QTreeView>

#include <string>

// The base of the tree-view panes. A pane has the bus signals and slots of a node so
// that panes and windows share one shape, but it is never attached to a bus: only the window
// that holds it is. The owning window is the parent widget given to the constructor.
class AbstractPaneTreeView : public QTreeView, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneTreeView)

public:
    explicit AbstractPaneTreeView(QWidget* parent = nullptr);
    ~AbstractPaneTreeView() override;

signals:
    ICOMPONENT_DELIVER_SIGNALS

public slots:
    ICOMPONENT_RECEIVE_OVERRIDES

protected:
    QWidget* m_window; // not owned: the window owns the pane
};
