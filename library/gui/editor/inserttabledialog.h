#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// Collects the shape of a new table: alignment, cell padding and spacing, rows, columns and one
// width per column. It only collects; the editor reads the widgets through the accessors after
// modal::exec() returned accepted and builds the table itself.
class InsertTableDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InsertTableDialog)

public:
    explicit InsertTableDialog(QWidget* parent = nullptr);
    ~InsertTableDialog() override;

    // Left, Right, Centered, Justified.
    QComboBox* getAlignmentComboBox() const;
    QSpinBox* getCellPaddingSpinBox() const;
    QSpinBox* getCellSpacingSpinBox() const;
    QSpinBox* getRowsSpinBox() const;
    QSpinBox* getColumnsSpinBox() const;
    // One item per column, its text the column's width in pixels.
    QListWidget* getColumnsListWidget() const;

public slots:
    // Keeps one width per column: removes the last widths or appends new ones of 100.
    void columnsSpinBoxValueChanged(int columns);

private:
    void appendColumnWidth();

    QComboBox* m_alignmentComboBox;
    QSpinBox* m_cellPaddingSpinBox;
    QSpinBox* m_cellSpacingSpinBox;
    QSpinBox* m_rowsSpinBox;
    QSpinBox* m_columnsSpinBox;
    QListWidget* m_columnsListWidget;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;
};
