/*
 * Carries out the editor commands that need a dialog, and shows, hides and empties the pane.
 * Inserting a picture or table and setting a column width follow one path: run the dialog, leave
 * the document alone if it is not accepted, then build a format and apply it. Replacing and spell
 * checking hand the editor itself to their dialog. The folder of the last picture is shared by the
 * whole process.
 */
#include "texteditor.h"

#include "inserttabledialog.h"
#include "replacedialog.h"
#include "gui/settings.h"
#include "gui/window/modalrun.h"
#include "spellcheckerdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QListWidget>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLength>
#include <QTextTable>
#include <QTextTableFormat>
#include <QVector>
#include <QtDebug>

namespace {

// Where the last picture of the process came from; shared by every editor.
QString& lastPictureDirectory()
{
    static QString directory;
    return directory;
}

// Read once, the first time a picture is inserted.
const QString& homePictureDirectory()
{
    static const QString directory = Settings().getHomePictureDirectory();
    return directory;
}

QString startingPictureDirectory()
{
    QString& last = lastPictureDirectory();
    if (!last.isEmpty()) {
        if (QFileInfo(last).isDir())
            return last;
        // Clears the shared value itself, since last is a reference: a folder that has gone is not
        // tried again.
        last.clear();
    }
    const QString& home = homePictureDirectory();
    return home.isEmpty() ? QStringLiteral(".") : home;
}

} // namespace

TextEditor::TextEditor(AbstractTextEditorView* view)
    : AbstractTextEditor(view)
{
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection takes the palette's colours, as every other text field's does.
}

TextEditor::~TextEditor() = default;

void TextEditor::insertPicture()
{
    const QString fileName
        = modal::getOpenFileName(this, tr("SelectPicture"), startingPictureDirectory(), tr("PictureFiles"));
    const QFileInfo file(fileName);
    if (fileName.isEmpty() || !file.exists())
        return;
    // Decoding the file first keeps a picture Qt cannot read out of the document and yields the
    // pixel size for the format.
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        return;

    // The document refers to the picture by name only; the search path finds it again.
    QTextImageFormat format;
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setName(QStringLiteral("pictures:") + file.fileName());
    textCursor().insertImage(format);

    // The canonical path resolves links, so a folder reached by two routes is stored once.
    const QString directory = file.canonicalPath();
    Settings settings;
    if (!settings.getPictureDirectories().contains(directory, Qt::CaseSensitive)) {
        settings.addPictureDirectory(directory);
        QDir::addSearchPath(QStringLiteral("pictures"), directory);
    }
    lastPictureDirectory() = directory;
}

void TextEditor::insertTable()
{
    QTextCursor cursor = textCursor();
    InsertTableDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;

    QTextTableFormat tableFormat;
    QVector<QTextLength> widths;
    // Each list row holds one column width as text: rows "100" and "50" give fixed widths of 100
    // and 50 pixels.
    const QListWidget* columns = dialog.getColumnsListWidget();
    for (int row = 0; row < columns->count(); ++row)
        widths.append(QTextLength(QTextLength::FixedLength, columns->item(row)->text().toInt()));
    tableFormat.setColumnWidthConstraints(widths);
    // The cases depend on the order of the entries in the dialog's box; with an unknown index the
    // alignment stays unset and the table is still inserted.
    switch (dialog.getAlignmentComboBox()->currentIndex()) {
    case 0:
        tableFormat.setAlignment(Qt::AlignLeft);
        break;
    case 1:
        tableFormat.setAlignment(Qt::AlignRight);
        break;
    case 2:
        tableFormat.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        tableFormat.setAlignment(Qt::AlignJustify);
        break;
    default:
        qWarning("AbstractTextEditor::insertTable(): currentIndex invalid!");
        break;
    }
    tableFormat.setCellPadding(dialog.getCellPaddingSpinBox()->value());
    tableFormat.setCellSpacing(dialog.getCellSpacingSpinBox()->value());

    QTextTable* table = cursor.insertTable(
        dialog.getRowsSpinBox()->value(), dialog.getColumnsSpinBox()->value(), tableFormat);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setTopBorder(1);
            cellFormat.setBottomBorder(1);
            cellFormat.setLeftBorder(1);
            cellFormat.setRightBorder(1);
            cell.setFormat(cellFormat);
        }
    }
    // Typing goes on in the first cell.
    setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TextEditor::setColumnWidth()
{
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return;

    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setWindowTitle(QCoreApplication::translate("AbstractTextEditor", "SetColumnWidthDialogTitle"));
    dialog.setIntRange(20, 9999);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;

    // A table that came from elsewhere may constrain fewer columns than it has; the others
    // keep a variable width.
    QTextTableFormat tableFormat = table->format();
    QVector<QTextLength> widths = tableFormat.columnWidthConstraints();
    while (widths.size() < table->columns())
        widths.append(QTextLength());
    // Needs the padding above, since the column may lie past the stored constraints: one width of
    // 80 in a three-column table, with 120 chosen for column 2 (counted from 0), becomes 80,
    // variable, 120.
    widths[cell.column()] = QTextLength(QTextLength::FixedLength, dialog.intValue());
    tableFormat.setColumnWidthConstraints(widths);
    // The format edited above is a copy, so the table changes only here.
    table->setFormat(tableFormat);
}

void TextEditor::replaceText()
{
    ReplaceDialog dialog(*this, this);
    modal::exec(dialog);
}

void TextEditor::checkSpelling()
{
    // A QTextCursor follows edits to its document: kept at position 10, it moves to 12 when an
    // earlier word grows by two letters.
    const QTextCursor kept = textCursor();
    {
        // The inner block destroys the dialog before the cursor is restored, so its closing work
        // cannot disturb the restored cursor.
        SpellCheckerDialog dialog(*this, this);
        modal::exec(dialog);
    }
    setTextCursor(kept);
    ensureCursorVisible();
}

void TextEditor::hidePane()
{
    hide();
}

void TextEditor::showPane()
{
    // Comes before show(), so that a hidden pane appears already scrolled to the top.
    moveCursor(QTextCursor::Start);
    ensureCursorVisible();
    show();
}

void TextEditor::resetPane()
{
    // Drops the undo history along with the text, so undo cannot bring the old content back.
    clear();
}
