/*
 * Keeps the criteria in a model of one column and lets its headers serve as the add and remove
 * buttons. A click on the column header inserts a row, the model reports it to rowsInserted, and
 * that slot labels the row's header and opens its editor. Rows therefore need no further setup,
 * whoever inserts them.
 */
#include "searchtableview.h"

#include "gui/palettecolours.h"

#include <QBrush>
#include <QHeaderView>
#include <QStandardItemModel>

SearchTableView::SearchTableView(QWidget* parent)
    : QTableView(parent)
    , m_standardItemModel(new QStandardItemModel(0, 1, this))
{
    setModel(m_standardItemModel);

    m_standardItemModel->setHeaderData(0, Qt::Horizontal, tr("+"), Qt::DisplayRole);
    m_standardItemModel->setHeaderData(0, Qt::Horizontal,
        QBrush(palettecolours::positiveText(palette(), QPalette::Button)), Qt::ForegroundRole);
    m_standardItemModel->setHeaderData(0, Qt::Horizontal, tr("AddSearchCriteria"), Qt::ToolTipRole);
    horizontalHeader()->setStretchLastSection(true);
    // Each row's remove button is a section of the vertical header, as wide as its "-" alone
    // would make it: a target a pointer can hit needs more.
    verticalHeader()->setMinimumWidth(2 * verticalHeader()->fontMetrics().height());
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Each row is as high as its criterion's editor needs in the user's font.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    // Both signals pass the section number: addRow ignores it, while deleteRow takes it as the row
    // to remove.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchTableView::addRow);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &SearchTableView::deleteRow);
}

SearchTableView::~SearchTableView() = default;

QStandardItemModel* SearchTableView::getStandardItemModel() const
{
    return m_standardItemModel;
}

void SearchTableView::addRow(int)
{
    // Selection stays off during the whole insertion, including the opening of the editor, because
    // rowsInserted runs inside insertRow.
    setSelectionMode(QAbstractItemView::NoSelection);
    m_standardItemModel->insertRow(m_standardItemModel->rowCount());
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void SearchTableView::deleteRow(int logicalIndex)
{
    // The row's roles go with it, so readCriteria no longer sees the criterion, and the rows below
    // move up by one.
    m_standardItemModel->removeRow(logicalIndex);
}

void SearchTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // The base class must take note of the new rows before editors are opened in them.
    QTableView::rowsInserted(parent, start, end);
    for (int row = start; row <= end; ++row) {
        m_standardItemModel->setHeaderData(row, Qt::Vertical, tr("-"), Qt::DisplayRole);
        m_standardItemModel->setHeaderData(row, Qt::Vertical,
            QBrush(palettecolours::negativeText(palette(), QPalette::Button)), Qt::ForegroundRole);
        m_standardItemModel->setHeaderData(row, Qt::Vertical, tr("DeleteSearchCriteria"), Qt::ToolTipRole);
        openPersistentEditor(m_standardItemModel->index(row, 0, parent));
    }
}
