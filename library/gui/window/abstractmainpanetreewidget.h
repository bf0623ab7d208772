#pragma once

#include "abstractpanetreewidget.h"

#include <memory>

class FocusedRow;

// The base of a browser's main tree pane, which shows what the selected place holds. Its row with
// the focus mark is its chosen row (FocusedRow).
class AbstractMainPaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainPaneTreeWidget)

public:
    explicit AbstractMainPaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractMainPaneTreeWidget() override;

    // What keeps the row with the focus mark the chosen row.
    FocusedRow* focusedRow() const { return m_focusedRow.get(); }

private:
    // Goes with the pane, before the list's model resets as it goes.
    std::unique_ptr<FocusedRow> m_focusedRow;
};
