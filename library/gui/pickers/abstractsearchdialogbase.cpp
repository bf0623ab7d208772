#include "abstractsearchdialogbase.h"

#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "gui/utils.h"
#include "gui/window/listrows.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "searchtableview.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

AbstractSearchDialogBase::AbstractSearchDialogBase(QWidget* parent)
    : QDialog(parent)
    , m_allRadioButton(new QRadioButton(Linguist::tr("AllOfTheFollowing"), this))
    , m_anyRadioButton(new QRadioButton(Linguist::tr("AnyOfTheFollowing"), this))
    , m_resultTableWidget(new QTableWidget(this))
    , m_buttonBox(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Close | QDialogButtonBox::Apply | QDialogButtonBox::Reset,
          this))
    , m_criteriaModeLayout(new QHBoxLayout)
    , m_layout(new QVBoxLayout(this))
    , m_listing(this)
{
    m_allRadioButton->setObjectName(QStringLiteral("allRadioButton"));
    m_anyRadioButton->setObjectName(QStringLiteral("anyRadioButton"));
    m_resultTableWidget->setObjectName(QStringLiteral("resultTableWidget"));
    m_resultTableWidget->setAccessibleName(Linguist::tr("SearchResultsName"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_allRadioButton->setChecked(true);

    QPushButton* const searchButton = m_buttonBox->button(QDialogButtonBox::Apply);
    QPushButton* const openButton = m_buttonBox->button(QDialogButtonBox::Ok);
    searchButton->setText(Linguist::tr("Search"));
    openButton->setText(Linguist::tr("Open"));
    openButton->setEnabled(false);
    searchButton->setFocus();

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_resultTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultTableWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    m_resultTableWidget->setSortingEnabled(true);
    // While rows go in the table does not sort itself, but its rows stay in order: a click on a
    // column's header sorts those in by the new column and order, and the rest go in at their
    // places in it.
    connect(m_resultTableWidget->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) {
            if (!m_sortSuspended)
                return;
            m_resultTableWidget->model()->sort(column, order);
            countUnsortable();
        });

    setMinimumSize(640, 480);

    m_criteriaModeLayout->addWidget(m_allRadioButton);
    m_criteriaModeLayout->addWidget(m_anyRadioButton);
    m_criteriaModeLayout->addStretch();
    auto* groupBox = new QGroupBox(Linguist::tr("SearchFor"), this);
    groupBox->setLayout(m_criteriaModeLayout);

    m_layout->addWidget(groupBox);
    m_layout->addWidget(m_resultTableWidget);
    m_layout->addWidget(m_buttonBox);
}

AbstractSearchDialogBase::~AbstractSearchDialogBase() = default;

void AbstractSearchDialogBase::setCriteriaTableView(SearchTableView* criteriaTableView)
{
    m_criteriaTableView = criteriaTableView;
    m_criteriaTableView->setObjectName(QStringLiteral("criteriaTableView"));
    m_criteriaTableView->setAccessibleName(Linguist::tr("SearchCriteriaName"));
    m_layout->insertWidget(1, m_criteriaTableView);
    // Tab goes from what to search for to the criteria, then to what was found.
    accessibility::setTabOrder({m_anyRadioButton, m_criteriaTableView, m_resultTableWidget});
}

void AbstractSearchDialogBase::addToCriteriaMode(QWidget* control)
{
    m_criteriaModeLayout->addWidget(control);
    QWidget::setTabOrder(m_anyRadioButton, control);
}

bool AbstractSearchDialogBase::allCriteria() const
{
    return m_allRadioButton->isChecked();
}

void AbstractSearchDialogBase::itemSelectionChanged()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_resultTableWidget->selectedItems().isEmpty());
}

void AbstractSearchDialogBase::reset()
{
    if (m_criteriaTableView) {
        QStandardItemModel* const model = m_criteriaTableView->getStandardItemModel();
        model->removeRows(0, model->rowCount());
        model->insertRow(0);
    }
    clearResults();
    // What a search still on its way finds no longer belongs in the table.
    ++m_searches;
}

void AbstractSearchDialogBase::done(int result)
{
    ++m_searches;
    // What was found and is not in yet is dropped with what is still on its way.
    m_listing.stop();
    QDialog::done(result);
}

void AbstractSearchDialogBase::clearResults()
{
    m_listing.stop();
    listrows::clearRowsLater(m_resultTableWidget);
    m_unsortable = 0;
    // Emptied while rows went in: the empty table sorts itself again.
    if (m_sortSuspended)
        endResults();
}

std::function<bool()> AbstractSearchDialogBase::startSearch()
{
    const int search = ++m_searches;
    return [this, search] { return m_searches == search; };
}

void AbstractSearchDialogBase::beginResults()
{
    panenotice::clear(m_resultTableWidget);
    if (m_sortSuspended)
        return;
    // A table that sorts itself sorts every row again for each cell set in the column it sorts
    // by: the rows go in at their places instead, with sorting off; the header still shows and
    // takes the column and order.
    countUnsortable();
    m_sortSuspended = true;
    m_resultTableWidget->setSortingEnabled(false);
    m_resultTableWidget->horizontalHeader()->setSortIndicatorShown(true);
}

int AbstractSearchDialogBase::appendResultRow(const QStringList& texts, int role, const QVariant& record)
{
    // The row's cells are made first, so that it joins the table at its place, whole.
    const int columns = m_resultTableWidget->columnCount();
    std::vector<QTableWidgetItem*> cells(static_cast<std::size_t>(columns), nullptr);
    for (int column = 0; column < texts.size() && column < columns; ++column) {
        // A name or subject from the server, cut when longer than any the client sends.
        auto* item = new QTableWidgetItem(utils::ShownText(texts.at(column)));
        item->setToolTip(utils::WholeTextToolTip(texts.at(column)));
        if (column == 0)
            item->setData(role, record);
        cells[static_cast<std::size_t>(column)] = item;
    }
    const int column = m_resultTableWidget->horizontalHeader()->sortIndicatorSection();
    const bool sorted = m_sortSuspended && column >= 0 && column < columns;
    const QTableWidgetItem* cell = sorted ? cells[static_cast<std::size_t>(column)] : nullptr;
    const int row = sorted ? sortedPlace(cell) : m_resultTableWidget->rowCount();
    if (sorted && !cell)
        ++m_unsortable;
    m_resultTableWidget->insertRow(row);
    for (int index = 0; index < columns; ++index) {
        if (QTableWidgetItem* item = cells[static_cast<std::size_t>(index)])
            m_resultTableWidget->setItem(row, index, item);
    }
    return row;
}

int AbstractSearchDialogBase::sortedPlace(const QTableWidgetItem* cell) const
{
    // Where sorting the table with the row added last puts it. Qt sorts the rows with a cell in
    // the column stably, so the row goes behind the rows it ties with, and keeps those without
    // one at the end, in the order they came.
    if (!cell)
        return m_resultTableWidget->rowCount();
    const QHeaderView* sorts = m_resultTableWidget->horizontalHeader();
    const int column = sorts->sortIndicatorSection();
    const bool descending = sorts->sortIndicatorOrder() == Qt::DescendingOrder;
    int first = 0;
    int end = m_resultTableWidget->rowCount() - m_unsortable;
    while (first < end) {
        const int middle = first + (end - first) / 2;
        // A row without a cell in the column sorts behind every row that has one.
        const QTableWidgetItem* listed = m_resultTableWidget->item(middle, column);
        const bool behind = listed && (descending ? !(*listed < *cell) : !(*cell < *listed));
        if (behind)
            first = middle + 1;
        else
            end = middle;
    }
    return first;
}

void AbstractSearchDialogBase::countUnsortable()
{
    const int column = m_resultTableWidget->horizontalHeader()->sortIndicatorSection();
    m_unsortable = 0;
    if (column < 0 || column >= m_resultTableWidget->columnCount())
        return;
    for (int row = 0; row < m_resultTableWidget->rowCount(); ++row) {
        if (!m_resultTableWidget->item(row, column))
            ++m_unsortable;
    }
}

void AbstractSearchDialogBase::endResults()
{
    if (m_sortSuspended) {
        // The rows are in order already: turned on plainly, sorting would sort them all again in
        // one turn. It comes on over no column instead, which moves no row, and the header then
        // shows the column and order again without asking for a sort.
        m_sortSuspended = false;
        QHeaderView* sorts = m_resultTableWidget->horizontalHeader();
        const int column = sorts->sortIndicatorSection();
        const Qt::SortOrder order = sorts->sortIndicatorOrder();
        const QSignalBlocker blocker(sorts);
        sorts->setSortIndicator(-1, order);
        m_resultTableWidget->setSortingEnabled(true);
        sorts->setSortIndicator(column, order);
    }
    if (m_resultTableWidget->rowCount() > 0)
        m_resultTableWidget->resizeColumnsToContents();
}

void AbstractSearchDialogBase::tellSearchFailed(const QString& reason)
{
    // A table with nothing found says in itself that the search could not be read, rather than
    // look like one that found nothing; results a half of a search found stay, the box says why.
    if (m_resultTableWidget->rowCount() == 0)
        panenotice::show(m_resultTableWidget, Linguist::tr("ListingNotReadPane").arg(reason));
    QMessageBox box(QMessageBox::Warning, windowTitle(), Linguist::tr("SearchFailed"), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    modal::exec(box);
}
