#include "abstractsearchdialogbase.h"

#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "searchtableview.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
    m_resultTableWidget->setRowCount(0);
    // What a search still on its way finds no longer belongs in the table.
    ++m_searches;
}

void AbstractSearchDialogBase::done(int result)
{
    ++m_searches;
    QDialog::done(result);
}

std::function<bool()> AbstractSearchDialogBase::startSearch()
{
    const int search = ++m_searches;
    return [this, search] { return m_searches == search; };
}

void AbstractSearchDialogBase::beginResults()
{
    m_resultTableWidget->setSortingEnabled(false);
    panenotice::clear(m_resultTableWidget);
}

int AbstractSearchDialogBase::appendResultRow(const QStringList& texts, int role, const QVariant& record)
{
    const int row = m_resultTableWidget->rowCount();
    m_resultTableWidget->insertRow(row);
    fillResultRow(row, texts, role, record);
    return row;
}

void AbstractSearchDialogBase::fillResultRow(
    int row, const QStringList& texts, int role, const QVariant& record)
{
    for (int column = 0; column < texts.size() && column < m_resultTableWidget->columnCount(); ++column) {
        // A name or subject from the server, cut when longer than any the client sends.
        auto* item = new QTableWidgetItem(utils::ShownText(texts.at(column)));
        item->setToolTip(utils::WholeTextToolTip(texts.at(column)));
        if (column == 0)
            item->setData(role, record);
        m_resultTableWidget->setItem(row, column, item);
    }
}

void AbstractSearchDialogBase::endResults()
{
    m_resultTableWidget->setSortingEnabled(true);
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
