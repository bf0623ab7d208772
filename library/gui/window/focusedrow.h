#pragma once

#include <QObject>

class QAbstractItemView;
class QEvent;

// Keeps a list's focus mark on a chosen row. While the list has the keyboard focus and nothing in
// it is selected, its current row is selected, as a click on that row selects it: what acts on the
// selection (the window's actions, a viewer, the Delete key) then acts on the row the user sees
// marked. The list is looked at when it takes the focus (Tab, its window coming back once another
// closed; a click chooses its own row), making its first row current when none is, and in the
// turn after its rows changed (a listing, a delete), once the window has set its current row; a
// list that had no row to mark since it took the focus gets its first row then. A row the user
// unselects himself (Ctrl and a click) stays so.
class FocusedRow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusedRow)

public:
    // Follows the list (a list of a single selection) for as long as both live. A pane that
    // holds it without a parent lets it go before the list's model does (a model resets as it
    // goes).
    FocusedRow(QAbstractItemView* view, QObject* parent);
    ~FocusedRow() override;

    // Looks at the list now: a window that set its current row itself asks for it.
    void choose();

signals:
    // The current row was selected for holding the focus mark: the window shows it and offers
    // what acts on it, as for a row the keys moved to.
    void rowChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeFirstRowCurrent();
    void chooseLater();

    QAbstractItemView* m_view; // not owned: outlives this
    bool m_queued = false;
    bool m_marked = false; // a row was current since the list took the focus
};
