#pragma once

#include "abstractpanelistwidget.h"

#include <memory>

class FocusedRow;

// The base of a browser's main list pane, which shows what the selected place holds. Its row with
// the focus mark is its chosen row (FocusedRow).
class AbstractMainPaneListWidget : public AbstractPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractMainPaneListWidget)

public:
    explicit AbstractMainPaneListWidget(QWidget* parent = nullptr);
    ~AbstractMainPaneListWidget() override;

    // What keeps the row with the focus mark the chosen row.
    FocusedRow* focusedRow() const { return m_focusedRow.get(); }

private:
    // Goes with the pane, before the list's model resets as it goes.
    std::unique_ptr<FocusedRow> m_focusedRow;
};
