#pragma once

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QHBoxLayout;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class SearchTableView;

// The frame that every search dialog shares: the choice between all and any of the criteria,
// the criteria table, the result table and the buttons Open (Ok), Close, Search (Apply) and
// Reset. The result table is read-only, selects whole rows, toggles a row per click and sorts
// by a clicked column. Open closes the dialog with acceptance, Close with rejection; what Search
// does is each dialog's own. AbstractSearchDialog puts the criteria table of its kind in place.
class AbstractSearchDialogBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSearchDialogBase)

public:
    explicit AbstractSearchDialogBase(QWidget* parent = nullptr);
    ~AbstractSearchDialogBase() override;

public slots:
    // Open is enabled exactly while at least one result cell is selected.
    virtual void itemSelectionChanged();
    // One fresh criterion and no results; the all/any choice stays as it is. What a search still
    // on its way finds is dropped when it comes.
    virtual void reset();
    virtual void search() = 0;
    // Closes the dialog: what a search still on its way finds is dropped when it comes, and a
    // search that fails after the dialog closed is told to nobody.
    void done(int result) override;

protected:
    // Puts the criteria table between the all/any choice and the result table.
    void setCriteriaTableView(SearchTableView* criteriaTableView);
    // Puts a control beside the choice of all or any criteria, and after it for Tab.
    void addToCriteriaMode(QWidget* control);
    // True while "All of the following" is chosen.
    bool allCriteria() const;
    // Appends a row with the texts in its columns (no texts: an empty row) and gives its number;
    // column 0 carries the record under the role. Call between beginResults() and endResults(),
    // which keep sorting from splitting a row while it is filled.
    int appendResultRow(const QStringList& texts, int role, const QVariant& record);
    // Fills an existing, empty row as appendResultRow does: for a whole reply, the rows are made
    // at once and filled one by one.
    void fillResultRow(int row, const QStringList& texts, int role, const QVariant& record);
    void beginResults();
    // Sorts again and, when there are rows, sizes the columns to their contents.
    void endResults();
    // Tells the user, over this dialog, that the search could not be made, and why.
    void tellSearchFailed(const QString& reason);
    // A search starts, whose answers come later: whether they are still wanted when they come
    // (no later search started and no reset came meanwhile). Called only from the answers'
    // continuations, which run with this dialog as their context.
    std::function<bool()> startSearch();

    QRadioButton* m_allRadioButton;
    QRadioButton* m_anyRadioButton;
    QTableWidget* m_resultTableWidget;
    QDialogButtonBox* m_buttonBox;
    SearchTableView* m_criteriaTableView = nullptr;
    QHBoxLayout* m_criteriaModeLayout;

private:
    QVBoxLayout* m_layout;
    int m_searches = 0;
};
