#pragma once

#include "component/icomponent.h"

#include <QTreeWidget>

#include <string>

class QTreeWidgetItem;

// The base of the tree panes of the browsers. A pane has the bus signals and slots of a node so
// that panes and windows share one shape, but it is never attached to a bus: only the window
// that holds it is. The owning window is the parent widget given to the constructor.
class AbstractPaneTreeWidget : public QTreeWidget, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneTreeWidget)

public:
    explicit AbstractPaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractPaneTreeWidget() override;

    // The selected item when exactly one item is selected, otherwise null.
    QTreeWidgetItem* getSelectedTreeWidgetItem() const;

signals:
    ICOMPONENT_DELIVER_SIGNALS

public slots:
    ICOMPONENT_RECEIVE_OVERRIDES

protected:
    QWidget* m_window; // not owned: the window owns the pane
};
