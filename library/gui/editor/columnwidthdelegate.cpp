/*
 * Lends the view a spin box for the cell being edited: the shown text goes in as a number, and
 * once editing finishes the number is written to the model before the editor closes.
 */
#include "columnwidthdelegate.h"

#include <QSpinBox>

ColumnWidthDelegate::ColumnWidthDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

ColumnWidthDelegate::~ColumnWidthDelegate() = default;

QWidget* ColumnWidthDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spinBox = new QSpinBox(parent);
    spinBox->setMinimum(20);
    spinBox->setMaximum(1000);
    connect(spinBox, &QSpinBox::editingFinished, this, &ColumnWidthDelegate::commitAndCloseEditor);
    return spinBox;
}

void ColumnWidthDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spinBox = qobject_cast<QSpinBox*>(editor))
        spinBox->setValue(index.data(Qt::DisplayRole).toInt());
}

void ColumnWidthDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spinBox = qobject_cast<QSpinBox*>(editor);
    if (!spinBox)
        return;
    // Digits still being typed may not have become the value yet; parsing them now keeps value()
    // current.
    spinBox->interpretText();
    model->setData(index, spinBox->value(), Qt::EditRole);
}

void ColumnWidthDelegate::commitAndCloseEditor()
{
    auto* editor = qobject_cast<QSpinBox*>(sender());
    if (!editor)
        return;
    // The commit comes first because it still reads the open editor.
    emit commitData(editor);
    emit closeEditor(editor);
}
