/*
 * Collects the measures of a new table: alignment, padding, spacing, rows, columns and one width
 * per column. The dialog inserts nothing itself; its buttons only accept or reject it, and the
 * values are read from the controls through the getters. The column count drives the width list,
 * which gains or loses rows at its end so that it holds one row per column.
 */
#include "inserttabledialog.h"

#include "columnwidthdelegate.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

InsertTableDialog::InsertTableDialog(QWidget* parent)
    : QDialog(parent)
    , m_alignmentComboBox(new QComboBox(this))
    , m_cellPaddingSpinBox(new QSpinBox(this))
    , m_cellSpacingSpinBox(new QSpinBox(this))
    , m_rowsSpinBox(new QSpinBox(this))
    , m_columnsSpinBox(new QSpinBox(this))
    , m_columnsListWidget(new QListWidget(this))
    , m_okPushButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelPushButton(new QPushButton(Linguist::tr("Cancel"), this))
{
    setWindowTitle(tr("InsertTableDialogTitle"));
    m_alignmentComboBox->setObjectName(QStringLiteral("alignmentComboBox"));
    m_cellPaddingSpinBox->setObjectName(QStringLiteral("cellPaddingSpinBox"));
    m_cellSpacingSpinBox->setObjectName(QStringLiteral("cellSpacingSpinBox"));
    m_rowsSpinBox->setObjectName(QStringLiteral("rowsSpinBox"));
    m_columnsSpinBox->setObjectName(QStringLiteral("columnsSpinBox"));
    m_columnsListWidget->setObjectName(QStringLiteral("columnsListWidget"));
    m_columnsListWidget->setAccessibleName(accessibility::labelName(tr("ColumnWidths")));
    m_okPushButton->setObjectName(QStringLiteral("okPushButton"));
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));

    // Fixed English: the names of the table alignments are not translated.
    m_alignmentComboBox->addItems({QStringLiteral("Left"), QStringLiteral("Right"),
        QStringLiteral("Centered"), QStringLiteral("Justified")});
    m_alignmentComboBox->setCurrentIndex(0);
    m_cellPaddingSpinBox->setValue(1);
    m_cellSpacingSpinBox->setValue(1);
    m_rowsSpinBox->setMinimum(1);
    m_rowsSpinBox->setValue(1);
    // Raising the minimum from the default 0 to 1 means the width list is never left empty; the
    // default maximum of 99 stays.
    m_columnsSpinBox->setMinimum(1);
    m_columnsSpinBox->setValue(1);
    // The list does not take ownership of a delegate, so it is made the parent to delete it.
    m_columnsListWidget->setItemDelegate(new ColumnWidthDelegate(m_columnsListWidget));
    // The change signal is connected only further down, so the row for the initial single column
    // is added by hand.
    appendColumnWidth();

    auto* formLayout = new QFormLayout;
    formLayout->addRow(tr("Alignment"), m_alignmentComboBox);
    formLayout->addRow(tr("CellPadding"), m_cellPaddingSpinBox);
    formLayout->addRow(tr("CellSpacing"), m_cellSpacingSpinBox);
    formLayout->addRow(tr("Rows"), m_rowsSpinBox);
    formLayout->addRow(tr("Columns"), m_columnsSpinBox);

    auto* columnWidthsGroupBox = new QGroupBox(tr("ColumnWidths"), this);
    auto* columnWidthsLayout = new QVBoxLayout(columnWidthsGroupBox);
    columnWidthsLayout->addWidget(m_columnsListWidget);

    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(m_okPushButton);
    buttonLayout->addWidget(m_cancelPushButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formLayout);
    layout->addWidget(columnWidthsGroupBox);
    layout->addLayout(buttonLayout);

    connect(m_columnsSpinBox, &QSpinBox::valueChanged, this, &InsertTableDialog::columnsSpinBoxValueChanged);
    connect(m_okPushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
}

InsertTableDialog::~InsertTableDialog() = default;

QComboBox* InsertTableDialog::getAlignmentComboBox() const
{
    return m_alignmentComboBox;
}

QSpinBox* InsertTableDialog::getCellPaddingSpinBox() const
{
    return m_cellPaddingSpinBox;
}

QSpinBox* InsertTableDialog::getCellSpacingSpinBox() const
{
    return m_cellSpacingSpinBox;
}

QSpinBox* InsertTableDialog::getRowsSpinBox() const
{
    return m_rowsSpinBox;
}

QSpinBox* InsertTableDialog::getColumnsSpinBox() const
{
    return m_columnsSpinBox;
}

QListWidget* InsertTableDialog::getColumnsListWidget() const
{
    return m_columnsListWidget;
}

// Works from the end of the list, so the columns that stay keep their widths. Going from 3 to 5
// appends two rows of 100; going from 5 to 2 drops the last three, whose widths do not come back
// if the count is raised again.
void InsertTableDialog::columnsSpinBoxValueChanged(int columns)
{
    // takeItem hands the item over to the caller, so it has to be deleted here.
    while (m_columnsListWidget->count() > columns)
        delete m_columnsListWidget->takeItem(m_columnsListWidget->count() - 1);
    while (m_columnsListWidget->count() < columns)
        appendColumnWidth();
}

void InsertTableDialog::appendColumnWidth()
{
    // Passing the list to the constructor appends the item; 100 lies within the delegate's range
    // of 20 to 1000.
    auto* item = new QListWidgetItem(QStringLiteral("100"), m_columnsListWidget);
    // List items are not editable by default; without this flag the width delegate would never
    // open its spin box.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}
