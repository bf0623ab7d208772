#pragma once

#include "gui/window/listingslices.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QDialogButtonBox;
class QHBoxLayout;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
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
    // Puts the rows of what a search found into the result table a slice at a time, behind the
    // rows of the search's answers that came before, so that a long result never holds the
    // dialog: `each` is handed each record, which lives in what `keep` holds, and appends its
    // row. Each row goes in at the place sorting would give it, and the columns are fitted once
    // the rows are in; a new search or Reset drops the rows not in yet.
    template <typename Record, typename Each>
    void listResults(std::shared_ptr<const void> keep, std::vector<const Record*> records, Each each)
    {
        m_listing.then([this] { beginResults(); });
        m_listing.apply(std::move(keep), std::move(records), std::move(each));
        m_listing.then([this] { endResults(); });
    }
    // Runs once the rows of the answers that came so far are in.
    void afterResults(std::function<void()> step) { m_listing.then(std::move(step)); }
    // Appends a row with the texts in its columns (no texts: an empty row) and gives its number;
    // column 0 carries the record under the role. Called from listResults(), which puts the row
    // at its sorted place.
    int appendResultRow(const QStringList& texts, int role, const QVariant& record);
    // Empties the result table, dropping the rows not in yet; the cells are freed over the next
    // turns.
    void clearResults();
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
    // The table stops sorting itself while rows go in (each goes in at its place instead).
    void beginResults();
    // Sorting comes back on without sorting again, and the columns are fitted.
    void endResults();
    // The row at which sorting the table would put a row whose cell in the sort column is `cell`
    // (none: a row that sorting leaves at the end).
    int sortedPlace(const QTableWidgetItem* cell) const;
    // Counts the rows with no cell in the column the table sorts by.
    void countUnsortable();

    QVBoxLayout* m_layout;
    int m_searches = 0;
    ListingSlices m_listing;
    bool m_sortSuspended = false;
    // The rows with no cell in the column the table sorts by, which sorting keeps at its end.
    int m_unsortable = 0;
};
