#pragma once

#include <QTreeWidget>

class QTreeWidgetItem;

// The base of the tree panes of the browsers. A pane is no node of the bus: the window
// that holds it sends and hears for it. The owning window is the parent widget given to the
// constructor.
class AbstractPaneTreeWidget : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneTreeWidget)

public:
    explicit AbstractPaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractPaneTreeWidget() override;

    // The selected item when exactly one item is selected, otherwise null.
    QTreeWidgetItem* getSelectedTreeWidgetItem() const;

protected:
    // A key that moves among the rows chooses the row it leaves the keyboard on, as the view's
    // keys choose the rows they move to (panekeys::chooseReachedRow).
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* m_window; // not owned: the window owns the pane
};
