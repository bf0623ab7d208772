// The insert-table dialog and its column-width delegate.

#include "gui/editor/columnwidthdelegate.h"
#include "gui/editor/inserttabledialog.h"

#include "gui/shippedtranslation.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the listed widths in row order, so that one comparison covers both their number and their
// values.
QStringList widths(const InsertTableDialog& dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.getColumnsListWidget()->count(); ++row)
        texts << dialog.getColumnsListWidget()->item(row)->text();
    return texts;
}

TEST(InsertTableDialog, StartsWithOneLeftAlignedColumnOf100)
{
    // Comes before the dialog so that it is in place when the dialog is built and its texts are
    // read.
    talvessa::test::ShippedTranslation translation;
    InsertTableDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Insert Table");
    EXPECT_EQ(dialog.getAlignmentComboBox()->currentText(), "Left");
    EXPECT_EQ(dialog.getAlignmentComboBox()->count(), 4);
    EXPECT_EQ(dialog.getAlignmentComboBox()->itemText(3), "Justified");
    EXPECT_EQ(dialog.getCellPaddingSpinBox()->value(), 1);
    EXPECT_EQ(dialog.getCellSpacingSpinBox()->value(), 1);
    EXPECT_EQ(dialog.getRowsSpinBox()->value(), 1);
    EXPECT_EQ(dialog.getColumnsSpinBox()->value(), 1);
    EXPECT_EQ(widths(dialog), QStringList {"100"});
    // Without this flag the list would open no editor on the item, and the width could not be
    // changed by hand.
    EXPECT_TRUE(dialog.getColumnsListWidget()->item(0)->flags() & Qt::ItemIsEditable);
}

TEST(InsertTableDialog, RowsAndColumnsNeverGoBelowOne)
{
    InsertTableDialog dialog;
    // A spin box moves a value below its minimum up to it, so 0 and -3 both end as 1, and the list
    // still has one width.
    dialog.getRowsSpinBox()->setValue(0);
    dialog.getColumnsSpinBox()->setValue(-3);
    EXPECT_EQ(dialog.getRowsSpinBox()->value(), 1);
    EXPECT_EQ(dialog.getColumnsSpinBox()->value(), 1);
    EXPECT_EQ(widths(dialog), QStringList {"100"});
}

TEST(InsertTableDialog, KeepsOneWidthPerColumnAndTheWidthsEntered)
{
    InsertTableDialog dialog;
    dialog.getColumnsSpinBox()->setValue(3);
    EXPECT_EQ(widths(dialog), (QStringList {"100", "100", "100"}));
    dialog.getColumnsListWidget()->item(0)->setText(QStringLiteral("250"));
    // Going from 3 columns to 2 drops the last row and does not rebuild the list, so the 250
    // entered for the first column stays.
    dialog.getColumnsSpinBox()->setValue(2);
    EXPECT_EQ(widths(dialog), (QStringList {"250", "100"}));
}

TEST(ColumnWidthDelegate, EditsWidthsBetween20And1000)
{
    QListWidget list;
    auto* item = new QListWidgetItem(QStringLiteral("100"), &list);
    ColumnWidthDelegate delegate;
    const QModelIndex index = list.model()->index(0, 0);
    // createEditor() returns a new widget whose deletion is up to the caller. Declared after the
    // list, the pointer deletes it first, before the list could delete it as a child.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&list, QStyleOptionViewItem(), index));
    auto* spinBox = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(spinBox, nullptr);
    EXPECT_EQ(spinBox->minimum(), 20);
    EXPECT_EQ(spinBox->maximum(), 1000);
    delegate.setEditorData(spinBox, index);
    EXPECT_EQ(spinBox->value(), 100);

    // Values outside the bounds are refused; the item keeps a valid width.
    spinBox->setValue(5000);
    // The spin box has already cut 5000 down to 1000, and setModelData() writes that value to the
    // item as text; 7 becomes 20 the same way.
    delegate.setModelData(spinBox, list.model(), index);
    EXPECT_EQ(item->text(), "1000");
    spinBox->setValue(7);
    delegate.setModelData(spinBox, list.model(), index);
    EXPECT_EQ(item->text(), "20");
}

} // namespace
