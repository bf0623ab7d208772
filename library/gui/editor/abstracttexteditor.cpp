/*
 * Applies the user's editing commands to the document of a text edit and routes its clipboard
 * traffic past the view's permissions. The formatting, list and table commands work on
 * textCursor(), which is a copy: edits made through it change the document, but the visible cursor
 * moves only when setTextCursor() is called. Keys, drops and pastes end in cutToClipboard() or
 * insertFromMimeData(), which check the view's actions and report the amount of text. dropEvent()
 * and insertFromMimeData() share m_dropFromSelf, which holds for the length of one drop.
 */
#include "abstracttexteditor.h"

#include "abstracttexteditorview.h"

#include "gui/window/modalrun.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextList>
#include <QTextTable>

AbstractTextEditor::AbstractTextEditor(AbstractTextEditorView* view)
    : AbstractTextReader(view)
    , m_view(view)
{
    // The signal is named through QTextEdit because this class declares one of the same name, with
    // a cursor argument, that hides it.
    connect(this, &QTextEdit::cursorPositionChanged, this, &AbstractTextEditor::handleCursorPositionChanged);
}

AbstractTextEditor::~AbstractTextEditor() = default;

AbstractTextEditorView* AbstractTextEditor::getView() const
{
    return m_view;
}

void AbstractTextEditor::cutToClipboard()
{
    // mayCopy() asks the Copy action, so a cut is refused where copying is, even if Cut itself is
    // enabled.
    if (!getCopyAvailable() || !mayCopy())
        return;
    // Read before the cut, which may leave no selection to measure. A paragraph break counts as
    // one unit: "ab", a break and "c" make 4.
    const QString selected = textCursor().selectedText();
    selectionToClipboard(true);
    emit cutBytesToClipboard(static_cast<unsigned int>(selected.size()));
}

void AbstractTextEditor::pasteFromClipboard()
{
    // Nothing is pasted when the clipboard holds no text, even when it holds other data. The
    // insert reports the amount (insertFromMimeData).
    if (QApplication::clipboard()->text().isEmpty())
        return;
    // Leads to the insertFromMimeData() override below, which asks for the Paste action once more.
    paste();
}

// Passes the bare notice of QTextEdit on as this class's own signal, with a copy of the cursor, so
// that a listener can read the formats there without access to the editor.
void AbstractTextEditor::handleCursorPositionChanged()
{
    emit cursorPositionChanged(textCursor());
}

void AbstractTextEditor::insertHorizontalRuler()
{
    QTextCursor cursor = textCursor();
    // The edit block makes the insertion a single step for Undo.
    cursor.beginEditBlock();
    cursor.insertHtml(QStringLiteral("<hr><br>"));
    cursor.endEditBlock();
}

void AbstractTextEditor::insertTextListDisc()
{
    insertTextList(QTextListFormat::ListDisc);
}

void AbstractTextEditor::insertTextListCircle()
{
    insertTextList(QTextListFormat::ListCircle);
}

void AbstractTextEditor::insertTextListSquare()
{
    insertTextList(QTextListFormat::ListSquare);
}

void AbstractTextEditor::insertTextListDecimal()
{
    insertTextList(QTextListFormat::ListDecimal);
}

void AbstractTextEditor::insertTextListUpperAlpha()
{
    insertTextList(QTextListFormat::ListUpperAlpha);
}

void AbstractTextEditor::insertTextListLowerAlpha()
{
    insertTextList(QTextListFormat::ListLowerAlpha);
}

void AbstractTextEditor::insertTextListUpperRoman()
{
    insertTextList(QTextListFormat::ListUpperRoman);
}

void AbstractTextEditor::insertTextListLowerRoman()
{
    insertTextList(QTextListFormat::ListLowerRoman);
}

// Starts a new paragraph at the cursor as the first item of a new list, whereas formatTextList()
// turns the paragraphs already there into one. The list lies one level deeper than the current
// paragraph: indent 0 gives a list at 1.
void AbstractTextEditor::insertTextList(QTextListFormat::Style style)
{
    QTextCursor cursor = textCursor();
    QTextListFormat listFormat;
    listFormat.setStyle(style);
    listFormat.setIndent(cursor.blockFormat().indent() + 1);
    cursor.beginEditBlock();
    cursor.insertList(listFormat);
    cursor.endEditBlock();
}

// Like the five methods after it, sets one property in an otherwise empty format. The merge
// touches just the properties that are set, so the text keeps its other formatting.
void AbstractTextEditor::formatBold(bool isChecked)
{
    QTextCharFormat format;
    // An explicit normal weight rather than no weight at all.
    format.setProperty(QTextFormat::FontWeight, isChecked ? 700 : 400);
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatItalic(bool isChecked)
{
    QTextCharFormat format;
    format.setProperty(QTextFormat::FontItalic, isChecked);
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatUnderline(bool isChecked)
{
    QTextCharFormat format;
    // NoUnderline is set explicitly, since merging a format without the property would leave an
    // existing underline in place.
    format.setProperty(QTextFormat::TextUnderlineStyle,
        isChecked ? int(QTextCharFormat::SingleUnderline) : int(QTextCharFormat::NoUnderline));
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatFont(QString qstring)
{
    QTextCharFormat format;
    // The property holds a list of families to try in order; the chosen font is a list of one.
    format.setProperty(QTextFormat::FontFamilies, QStringList {qstring});
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatFontSize(QString qstring)
{
    QTextCharFormat format;
    // The text has to be a number with a decimal point, whatever the user's locale: "10.5" becomes
    // 10.5, and text that is no number becomes 0.
    format.setProperty(QTextFormat::FontPointSize, qreal(qstring.toFloat()));
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatFontColor(QString qstring)
{
    QTextCharFormat format;
    // SVG colour keywords, read ignoring case and blanks: "Dark Red" is darkred.
    format.setProperty(QTextFormat::ForegroundBrush, QBrush(QColor::fromString(qstring)));
    mergeFormatOnWordOrSelection(format);
}

void AbstractTextEditor::formatIncreaseIndent()
{
    QTextCursor cursor = textCursor();
    QTextBlockFormat blockFormat = cursor.blockFormat();
    // The new level is counted from the paragraph that holds the cursor position: 2 becomes 3.
    const int indent = blockFormat.indent();
    cursor.beginEditBlock();
    blockFormat.setIndent(indent + 1);
    cursor.mergeBlockFormat(blockFormat);
    cursor.endEditBlock();
}

void AbstractTextEditor::formatDecreaseIndent()
{
    QTextCursor cursor = textCursor();
    QTextBlockFormat blockFormat = cursor.blockFormat();
    const int indent = blockFormat.indent();
    // Level 0 is the lowest. Returning before the edit block opens leaves the document and its
    // undo history untouched.
    if (indent <= 0)
        return;
    cursor.beginEditBlock();
    blockFormat.setIndent(indent - 1);
    cursor.mergeBlockFormat(blockFormat);
    cursor.endEditBlock();
}

// This and the seven slots after it ignore false. A checkable action that loses its check to
// another of its group toggles to false, and that must not apply the old style again.
void AbstractTextEditor::formatTextListDisc(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListDisc);
}

void AbstractTextEditor::formatTextListCircle(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListCircle);
}

void AbstractTextEditor::formatTextListSquare(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListSquare);
}

void AbstractTextEditor::formatTextListDecimal(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListDecimal);
}

void AbstractTextEditor::formatTextListUpperAlpha(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListUpperAlpha);
}

void AbstractTextEditor::formatTextListLowerAlpha(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListLowerAlpha);
}

void AbstractTextEditor::formatTextListUpperRoman(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListUpperRoman);
}

void AbstractTextEditor::formatTextListLowerRoman(bool isChecked)
{
    if (isChecked)
        formatTextList(QTextListFormat::ListLowerRoman);
}

void AbstractTextEditor::formatTextList(QTextListFormat::Style style)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextListFormat listFormat;
    // In a list, the format is copied so that the new list keeps its indent and differs in style:
    // an item of a disc list at indent 2 moves to a decimal list at 2. Outside a list, the indent
    // is one more than the paragraph's own.
    if (QTextList* list = cursor.currentList()) {
        listFormat = list->format();
    } else {
        listFormat.setIndent(cursor.blockFormat().indent() + 1);
    }
    listFormat.setStyle(style);
    // Makes a separate list of the cursor's paragraphs; the other items of the old list keep their
    // style.
    cursor.createList(listFormat);
    cursor.endEditBlock();
}

void AbstractTextEditor::unformatTextList()
{
    QTextCursor cursor = textCursor();
    QTextList* list = cursor.currentList();
    if (!list)
        return;
    // Has to come before the block format is read: a format read earlier would still name the
    // list, and setting it would put the paragraph back.
    list->remove(cursor.block());
    QTextBlockFormat blockFormat = cursor.blockFormat();
    // Leaving a list turns the list's indent into the paragraph's own, so it is cleared to bring
    // the text back to the margin.
    blockFormat.setIndent(0);
    cursor.setBlockFormat(blockFormat);
}

void AbstractTextEditor::insertRows()
{
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return;
    // Rows are inserted in front of the given index, so the one after the cursor's puts the new
    // row below it: from row 2 it becomes row 3. From the last row the index equals rows(), which
    // appends.
    table->insertRows(cell.row() + 1, 1);
}

void AbstractTextEditor::insertColumns()
{
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return;
    // As with rows, the index after the cell's own puts the new column to its right.
    table->insertColumns(cell.column() + 1, 1);
}

void AbstractTextEditor::deleteRows()
{
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    // Removing all the rows would remove the table itself; sparing row 0 rules that out.
    if (!cell.isValid() || table->rows() < 2 || cell.row() < 1)
        return;
    table->removeRows(cell.row(), 1);
}

void AbstractTextEditor::deleteColumns()
{
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid() || table->columns() < 2 || cell.column() < 1)
        return;
    table->removeColumns(cell.column(), 1);
}

void AbstractTextEditor::insertIcon(QString qstring)
{
    // Quoted and escaped, so that no path can add markup of its own.
    textCursor().insertHtml(QStringLiteral("<img src=\"%1\">").arg(qstring.toHtmlEscaped()));
}

// The clipboard keys run the operations of the view's actions, and only while those are enabled.
void AbstractTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (m_view->getCopyAction()->isEnabled())
            copyToClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        if (m_view->getCutAction()->isEnabled())
            cutToClipboard();
    } else if (event->matches(QKeySequence::Paste)) {
        if (m_view->getPasteAction()->isEnabled())
            pasteFromClipboard();
    } else if (!moveBetweenCells(event)) {
        // The base class accepts or ignores the event itself, hence the return before accept().
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Reached for a clipboard key even when its action is disabled, so that the key is used up
    // here and not handled by QTextEdit past the permission.
    event->accept();
}

bool AbstractTextEditor::moveBetweenCells(const QKeyEvent* event)
{
    // The keypad flag says where the key sits, not that a modifier is held, so it is masked out.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool forward = event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
    // Shift+Tab usually arrives as Key_Backtab, but may also come as Key_Tab with Shift.
    const bool backward
        = event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    if ((!forward && !backward) || isReadOnly())
        return false;
    QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid())
        return false;
    int row = cell.row();
    // Starts from the last column the cell covers. A cell at column 1 that spans 2 gives 1 + 2 - 1
    // = 2, so the step forward lands on column 3, not inside the same cell.
    int column = cell.column() + cell.columnSpan() - 1;
    if (forward) {
        if (++column >= table->columns()) {
            column = 0;
            // The row is appended before cellAt() is asked for it, so the target exists.
            if (++row >= table->rows())
                table->appendRows(1);
        }
    } else {
        column = cell.column();
        if (--column < 0) {
            if (row == 0)
                return true; // the first cell stays where it is
            // Going back from column 0 wraps to the end of the row above: in a table of 3 columns,
            // row 1 column 0 leads to row 0 column 2.
            column = table->columns() - 1;
            --row;
        }
    }
    const QTextTableCell target = table->cellAt(row, column);
    cursor = target.firstCursorPosition();
    // Selects the whole content of the cell, so that typing replaces it; in an empty cell the
    // cursor is just placed.
    cursor.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return true;
}

// Without the Copy action no text leaves the editor (see AbstractTextReader).
bool AbstractTextEditor::mayCopy() const
{
    return m_view->getCopyAction()->isEnabled();
}

// A drag that started in this editor (its viewport) only moves text within the document.
void AbstractTextEditor::dropEvent(QDropEvent* event)
{
    // The source is null for a drag from another application. Both widgets are compared because
    // the drag may name the viewport as its source.
    m_dropFromSelf = event->source() == this || event->source() == viewport();
    if (m_dropFromSelf)
        droppedWithin();
    AbstractTextReader::dropEvent(event);
    // Cleared once the base class has inserted the text, or the next paste would go unreported.
    m_dropFromSelf = false;
}

// Every way text enters the editor (paste, a drop, the selection clipboard) comes through here.
bool AbstractTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return m_view->getPasteAction()->isEnabled() && AbstractTextReader::canInsertFromMimeData(source);
}

void AbstractTextEditor::insertFromMimeData(const QMimeData* source)
{
    // Checked here as well because a paste arrives without canInsertFromMimeData() being asked.
    if (!source || !m_view->getPasteAction()->isEnabled())
        return;
    AbstractTextReader::insertFromMimeData(source);
    if (!m_dropFromSelf)
        emit pasteBytesFromClipboard(static_cast<unsigned int>(source->text().size()));
}

void AbstractTextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // Replaces the standard menu of QTextEdit, whose actions are its own. These are the view's, so
    // each entry is enabled exactly when the view's own is.
    QMenu menu(this);
    menu.addAction(m_view->getUndoAction());
    menu.addAction(m_view->getRedoAction());
    menu.addSeparator();
    menu.addAction(m_view->getCutAction());
    menu.addAction(m_view->getCopyAction());
    menu.addAction(m_view->getPasteAction());
    modal::exec(menu, event->globalPos());
}

void AbstractTextEditor::mergeFormatOnWordOrSelection(const QTextCharFormat& format)
{
    // A collapsed cursor inside a word formats that word without moving the visible cursor. At
    // either end of a word, or in white space, it formats nothing already typed: as in a word
    // processor, the key sets the format of the text typed next, so that a key, a word and the
    // key again leave what is typed after plain. The toolkit counts a cursor just after a word,
    // or between two blanks after one, as under that word.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // Kept before select() moves the cursor. For a word from 5 to 9, position 7 formats the
        // word, while 5 and 9 drop the selection.
        const int position = cursor.position();
        cursor.select(QTextCursor::WordUnderCursor);
        if (position <= cursor.selectionStart() || position >= cursor.selectionEnd())
            cursor.clearSelection();
    }
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    // Goes to the editor's own cursor, which carries the format for the text typed next; the local
    // copy above does not.
    mergeCurrentCharFormat(format);
}
