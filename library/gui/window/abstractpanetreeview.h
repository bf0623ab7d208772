#pragma once

#include <QTreeView>

// The base of the tree-view panes. A pane is no node of the bus: the window
// that holds it sends and hears for it. The owning window is the parent widget given to the
// constructor.
class AbstractPaneTreeView : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneTreeView)

public:
    explicit AbstractPaneTreeView(QWidget* parent = nullptr);
    ~AbstractPaneTreeView() override;

protected:
    QWidget* m_window; // not owned: the window owns the pane
};
