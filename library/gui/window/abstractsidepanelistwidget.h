#pragma once

#include "abstractpanelistwidget.h"

// The base of a browser's side list pane, which shows the places to look. An entry is opened by a
// click, or from the keyboard by Enter or Space on the current entry; the arrow keys, Home, End
// and the page keys move the current entry without opening it, so that listing a place stays an
// explicit act. Opening an entry selects it: the selected entry is the place the window shows.
class AbstractSidePaneListWidget : public AbstractPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSidePaneListWidget)

public:
    explicit AbstractSidePaneListWidget(QWidget* parent = nullptr);
    ~AbstractSidePaneListWidget() override;

signals:
    // The entry was opened, by a click or by Enter or Space; it is then the selected entry.
    void itemOpened(QListWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void keyboardSearch(const QString& search) override;
};
