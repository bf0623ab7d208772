/*
 * Sets up the three result columns that the concrete document searches fill, and connects
 * selection changes and the Reset button to slots that forward to the base class. Apply is not
 * connected here, because each concrete dialog ties it to its own search().
 */
#include "documentsearchdialog.h"

#include "gui/linguist.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

DocumentSearchDialog::DocumentSearchDialog(QWidget* parent)
    : AbstractSearchDialog<DocumentSearchTableView>(parent)
{
    m_resultTableWidget->setColumnCount(3);
    m_resultTableWidget->setHorizontalHeaderLabels(
        {tr("DocumentName"), Linguist::tr("CreationDate"), Linguist::tr("ModificationDate")});
    // Fits the columns once, to the headers; it sets no lasting resize mode.
    m_resultTableWidget->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);

    connect(m_resultTableWidget, &QTableWidget::itemSelectionChanged, this,
        &DocumentSearchDialog::itemSelectionChanged);
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
        &DocumentSearchDialog::reset);
}

DocumentSearchDialog::~DocumentSearchDialog() = default;

void DocumentSearchDialog::itemSelectionChanged()
{
    AbstractSearchDialogBase::itemSelectionChanged();
}

void DocumentSearchDialog::reset()
{
    AbstractSearchDialogBase::reset();
}
