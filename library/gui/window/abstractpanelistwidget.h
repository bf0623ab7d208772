#pragma once

#include <QListWidget>

class QListWidgetItem;

// The base of the list panes of the browsers. A pane is no node of the bus: the window
// that holds it sends and hears for it. The owning window is the parent widget given to the
// constructor.
class AbstractPaneListWidget : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneListWidget)

public:
    explicit AbstractPaneListWidget(QWidget* parent = nullptr);
    ~AbstractPaneListWidget() override;

    // The selected item when exactly one item is selected, otherwise null.
    QListWidgetItem* getSelectedListWidgetItem() const;

protected:
    // A key that moves among the rows chooses the row it leaves the keyboard on, as the view's
    // keys choose the rows they move to (panekeys::chooseReachedRow).
    void keyPressEvent(QKeyEvent* event) override;
    // A selected row taken away (its record gone, moved elsewhere) leaves nothing selected: the
    // view would otherwise select the next row, and what acts on the selection (Delete above all,
    // or the place a side pane opened) would act on a row the user never chose.
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) override;

    QWidget* m_window; // not owned: the window owns the pane
};
