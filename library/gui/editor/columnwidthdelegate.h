#pragma once

#include <QStyledItemDelegate>

// Edits one column width of the insert-table dialog with a spin box bounded to 20 to 1000.
class ColumnWidthDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnWidthDelegate)

public:
    explicit ColumnWidthDelegate(QObject* parent = nullptr);
    ~ColumnWidthDelegate() override;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private slots:
    void commitAndCloseEditor();
};
