#pragma once

#include "abstractpanetreewidget.h"

// The base of a browser's side tree pane, which shows the places to look. An entry is opened by a
// click, or from the keyboard by Enter or Space on the current entry; the arrow keys, Home, End
// and the page keys move the current entry (Left and Right fold and unfold) without opening it,
// so that listing a place stays an explicit act. Opening an entry selects it: the selected entry
// is the place the window shows.
class AbstractSidePaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSidePaneTreeWidget)

public:
    explicit AbstractSidePaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractSidePaneTreeWidget() override;

signals:
    // The entry was opened, by a click or by Enter or Space; it is then the selected entry.
    void itemOpened(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void keyboardSearch(const QString& search) override;
};
