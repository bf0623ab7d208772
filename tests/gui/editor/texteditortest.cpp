// The editor widgets: clipboard keys and counts, character and paragraph formatting, lists,
// tables, icons, pictures and the dialogs the text editor opens.

#include "gui/editor/documenteditor.h"
#include "gui/settings.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/settingsscope.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using talvessa::test::EditorView;
using talvessa::test::lastCount;
using talvessa::test::ModalDriver;
using talvessa::test::placeCursor;

// Works on the document editor inside a view that owns the edit actions, calling the editor's
// slots directly or sending it real key and mouse events. Results are read back from the document,
// the clipboard and the signals that report amounts of text. Slots that open a modal dialog block
// until it closes, so those tests queue the answers in a ModalDriver first. Several tests also
// count undo steps, to tell a slot that did nothing from one that made an edit without visible
// effect.
class TextEditorTest : public ::testing::Test
{
protected:
    DocumentEditor& editor() { return *m_view.getEditor(); }
    QTextDocument& document() { return *editor().document(); }

    // The character format of the character that starts at the position.
    QTextCharFormat charFormatAt(int position)
    {
        // A cursor reports the format of the character before it, so the format of character 4 is
        // read with the cursor at 5.
        QTextCursor cursor(&document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    // Presses the key sequence the platform binds to the standard key, as the user does.
    void pressKey(QKeySequence::StandardKey key)
    {
        // The first binding of the platform is taken, and of that the first key combination, as
        // these shortcuts are single strokes.
        const QKeyCombination combination = QKeySequence::keyBindings(key).first()[0];
        QTest::keyClick(&editor(), combination.key(), combination.keyboardModifiers());
    }

    talvessa::test::ShippedTranslation m_translation;
    EditorView m_view;
};

// The clipboard keys are the view's Copy, Cut and Paste actions: they pass only while the action
// is enabled (a cut, which copies, also needs Copy) and report the amount of text for the
// window's audit request, as the actions do.
struct KeyCase
{
    // Becomes the end of the test's name, so it may hold letters and digits only and must be
    // unique within the suite.
    const char* name;
    QKeySequence::StandardKey key;
    bool copyEnabled;
    bool cutEnabled;
    bool pasteEnabled;
    QString clipboardAfter;
    QString textAfter;
    int copied; // the counts reported, -1 for none
    int cut;
    int pasted;
};

class TextEditorKeyTest : public TextEditorTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(TextEditorKeyTest, ClipboardKeysAreTheViewsActions)
{
    const KeyCase& c = GetParam();
    editor().setPlainText(QStringLiteral("hello world"));
    // Selects "hello", so a copy or cut has 5 characters to take and a paste replaces them.
    placeCursor(editor(), 5, 0);
    // A known text on the clipboard tells a blocked copy, which leaves "clip", from one that
    // passed.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    m_view.m_copyAction->setEnabled(c.copyEnabled);
    m_view.m_cutAction->setEnabled(c.cutEnabled);
    m_view.m_pasteAction->setEnabled(c.pasteEnabled);
    // The spies are attached after the preparation, so what they record comes from the key press.
    QSignalSpy copySpy(&editor(), &AbstractTextReader::copyBytesToClipboard);
    QSignalSpy cutSpy(&editor(), &AbstractTextEditor::cutBytesToClipboard);
    QSignalSpy pasteSpy(&editor(), &AbstractTextEditor::pasteBytesFromClipboard);

    pressKey(c.key);

    EXPECT_EQ(QApplication::clipboard()->text(), c.clipboardAfter);
    EXPECT_EQ(editor().toPlainText(), c.textAfter);
    // The number of signals is checked as well as the last amount, since a key handled by both the
    // action and the text edit would report the right amount twice.
    EXPECT_EQ(copySpy.count(), c.copied < 0 ? 0 : 1);
    EXPECT_EQ(lastCount(copySpy), c.copied);
    EXPECT_EQ(cutSpy.count(), c.cut < 0 ? 0 : 1);
    EXPECT_EQ(lastCount(cutSpy), c.cut);
    EXPECT_EQ(pasteSpy.count(), c.pasted < 0 ? 0 : 1);
    EXPECT_EQ(lastCount(pasteSpy), c.pasted);
}

// A cut that passes reports 5 as cut and nothing as copied, although the text does reach the
// clipboard. The paste needs neither Copy nor Cut: it replaces "hello" by the 4 characters of
// "clip".
INSTANTIATE_TEST_SUITE_P(Keys, TextEditorKeyTest,
    ::testing::Values(
        KeyCase {"CopyBlocked", QKeySequence::Copy, false, true, true, "clip", "hello world", -1, -1, -1},
        KeyCase {"CutBlocked", QKeySequence::Cut, true, false, true, "clip", "hello world", -1, -1, -1},
        // A cut copies: without Copy it would take the text away and put nothing on the clipboard.
        KeyCase {"CutBlockedByCopy", QKeySequence::Cut, false, true, true, "clip", "hello world", -1, -1, -1},
        KeyCase {"PasteBlocked", QKeySequence::Paste, true, true, false, "clip", "hello world", -1, -1, -1},
        KeyCase {"CopyPasses", QKeySequence::Copy, true, false, false, "hello", "hello world", 5, -1, -1},
        KeyCase {"CutPasses", QKeySequence::Cut, true, true, false, "hello", " world", -1, 5, -1},
        KeyCase {"PastePasses", QKeySequence::Paste, false, false, true, "clip", "clip world", -1, -1, 4}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Dragging the selection out and dropping text in are copy and paste too: a drag carries the
// selection only with the Copy action and counts as a copy once it starts; a drop goes in only
// with the Paste action and counts as a paste. The selection clipboard of the platform carries
// nothing.
struct GestureCase
{
    const char* name;
    bool copyEnabled;
    bool pasteEnabled;
    // The text the drag carries. It is empty when Copy is disabled: the gesture still starts a
    // drag, but one with nothing in it.
    QString draggedText;
    int copied; // -1 for no count
    QString textAfterDrop;
    int pasted;
};

class TextEditorGestureTest : public TextEditorTest, public ::testing::WithParamInterface<GestureCase>
{
};

TEST_P(TextEditorGestureTest, DragAndDropAreCopyAndPaste)
{
    const GestureCase& c = GetParam();
    // The mouse positions below come from the layout of the text, so the view is shown before they
    // are computed.
    m_view.show();
    editor().setPlainText(QStringLiteral("hello world"));
    placeCursor(editor(), 5, 0);
    m_view.m_copyAction->setEnabled(c.copyEnabled);
    m_view.m_pasteAction->setEnabled(c.pasteEnabled);
    QSignalSpy copySpy(&editor(), &AbstractTextReader::copyBytesToClipboard);
    QSignalSpy pasteSpy(&editor(), &AbstractTextEditor::pasteBytesFromClipboard);

    // The user presses inside the selection and moves away: the text edit starts a drag.
    QWidget* viewport = editor().viewport();
    // Starts from the cursor's rectangle at the beginning of the document and goes 4 pixels right,
    // into the selected "hello". A press outside the selection would begin a new selection instead
    // of a drag.
    const QPoint inside = editor().cursorRect(QTextCursor(editor().document())).center() + QPoint(4, 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, inside);
    // A drag starts only after the mouse has moved at least startDragDistance(), so four times
    // that is well beyond the threshold.
    QTest::mouseMove(viewport, inside + QPoint(QApplication::startDragDistance() * 4, 0));
    // The drag object is a child of the viewport that started it, which is how the test gets at
    // its data without a real drop target.
    const QDrag* drag = viewport->findChild<QDrag*>();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(drag->mimeData());
    EXPECT_EQ(drag->mimeData()->text(), c.draggedText);
    EXPECT_EQ(lastCount(copySpy), c.copied);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, inside);
    // Runs the pending deferred deletions now, so that nothing of the drag that waits for deletion
    // is left when the drop is sent. The event type is named because these events are not
    // delivered by ordinary processing at this level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A drop of text from elsewhere at the start of the document.
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped "));
    // The drop lands where the pointer is, so the cursor rectangle of the document's start puts
    // the text before "hello".
    const QPointF at = editor().cursorRect(QTextCursor(editor().document())).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_EQ(enter.isAccepted(), c.pasteEnabled);
    // Sent even if the enter event was refused, so the drop itself has to respect the Paste action
    // and cannot rely on the earlier refusal.
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(editor().toPlainText(), c.textAfterDrop);
    EXPECT_EQ(lastCount(pasteSpy), c.pasted);
    EXPECT_EQ(pasteSpy.count(), c.pasted < 0 ? 0 : 1);
}

// Copy governs the drag and Paste the drop, each without regard to the other. The 8 counted for
// the drop are the seven letters of "dropped" and its blank.
INSTANTIATE_TEST_SUITE_P(Gestures, TextEditorGestureTest,
    ::testing::Values(GestureCase {"Allowed", true, true, "hello", 5, "dropped hello world", 8},
        GestureCase {"CopyDenied", false, true, "", -1, "dropped hello world", 8},
        GestureCase {"PasteDenied", true, false, "hello", 5, "hello world", -1},
        GestureCase {"BothDenied", false, false, "", -1, "hello world", -1}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, CutCountsTheSelectionIncludingParagraphBreaks)
{
    editor().setPlainText(QStringLiteral("ab\ncd"));
    QSignalSpy spy(&editor(), &AbstractTextEditor::cutBytesToClipboard);

    // Nothing is selected yet, so the cut must neither report an amount of 0 nor touch the text.
    editor().cutToClipboard();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(editor().toPlainText(), "ab\ncd");

    editor().selectAll();
    editor().cutToClipboard();
    ASSERT_EQ(spy.count(), 1);
    // Two letters, the paragraph break and two letters make 5. The break counts as one character
    // and reaches the clipboard as a line feed.
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 5u);
    EXPECT_EQ(editor().toPlainText(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "ab\ncd");
}

TEST_F(TextEditorTest, PasteCountsTheClipboardTextAndNeedsText)
{
    editor().setPlainText(QStringLiteral("x"));
    QSignalSpy spy(&editor(), &AbstractTextEditor::pasteBytesFromClipboard);

    // The clipboard takes ownership of the data, so the object is created with new and not deleted
    // here.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    // An image alone offers no text, so the paste is refused as a whole: no signal and no picture
    // in the document.
    editor().pasteFromClipboard();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(editor().toPlainText(), "x");

    QApplication::clipboard()->setText(QStringLiteral("h\u00e9llo"));
    placeCursor(editor(), 1);
    editor().pasteFromClipboard();
    ASSERT_EQ(spy.count(), 1);
    // The amount is in characters, despite the signal's name: the accented letter counts as one,
    // where UTF-8 would need two bytes and give 6.
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 5u);
    EXPECT_EQ(editor().toPlainText(), "xh\u00e9llo");
}

TEST_F(TextEditorTest, ContextMenuOffersTheViewsEditActions)
{
    QStringList entries;
    // Queued before the event is sent, because the menu runs its own event loop until it closes.
    // The timer fires inside that loop, notes the entries and closes the popup so that sendEvent()
    // can return.
    QTimer::singleShot(0, [&entries] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            entries = talvessa::test::menuTexts(popup->actions());
            popup->close();
        }
    });
    // Sent to the viewport, which is the widget that receives the mouse in a scroll area.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(editor().viewport(), &event);
    EXPECT_EQ(entries, (QStringList {"Undo", "Redo", "|", "Cut", "Copy", "Paste"}));
}

TEST_F(TextEditorTest, BoldFormatsTheWordUnderACollapsedCursorAndLeavesTheCursor)
{
    editor().setPlainText(QStringLiteral("one two three"));
    // Position 5 is inside "two", which covers characters 4 to 6. The checks take its first and
    // last letter, then the first letters of "one" and "three" on either side.
    placeCursor(editor(), 5);
    editor().formatBold(true);
    EXPECT_FALSE(editor().textCursor().hasSelection());
    EXPECT_EQ(editor().textCursor().position(), 5);
    EXPECT_EQ(charFormatAt(4).fontWeight(), 700);
    EXPECT_EQ(charFormatAt(6).fontWeight(), 700);
    // Asks for the property and not for the weight, because an unset weight would also read as
    // normal.
    EXPECT_FALSE(charFormatAt(0).hasProperty(QTextFormat::FontWeight));
    EXPECT_FALSE(charFormatAt(8).hasProperty(QTextFormat::FontWeight));

    editor().formatBold(false);
    // An explicit normal weight, not the removal of the property.
    EXPECT_TRUE(charFormatAt(4).hasProperty(QTextFormat::FontWeight));
    EXPECT_EQ(charFormatAt(4).fontWeight(), 400);
}

TEST_F(TextEditorTest, BoldBetweenTwoBlanksChangesOnlyTheNextTypedText)
{
    editor().setPlainText(QStringLiteral("a  b"));
    // The cursor stands between the two blanks at 1 and 2, where there is no word to format. The
    // bold setting can then live only in the cursor and shows in the next character inserted,
    // which becomes character 2.
    placeCursor(editor(), 2);
    editor().formatBold(true);
    for (int position = 0; position < 4; ++position)
        EXPECT_FALSE(charFormatAt(position).hasProperty(QTextFormat::FontWeight)) << position;
    editor().insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(charFormatAt(2).fontWeight(), 700);
}

// Every character format slot sets one property on the selection.
struct CharFormatCase
{
    const char* name;
    // Calls one formatting slot of the editor; the predicate after it says whether a character
    // carries the resulting format.
    std::function<void(AbstractTextEditor&)> apply;
    std::function<bool(const QTextCharFormat&)> holds;
};

class TextEditorCharFormatTest : public TextEditorTest, public ::testing::WithParamInterface<CharFormatCase>
{
};

TEST_P(TextEditorCharFormatTest, FormatsTheSelection)
{
    editor().setPlainText(QStringLiteral("abc def"));
    // Selects "def" with the anchor at 4. Character 5 lies inside the selection and 1 outside, so
    // a predicate that is true for unformatted text fails the test too.
    placeCursor(editor(), 7, 4);
    GetParam().apply(editor());
    EXPECT_TRUE(GetParam().holds(charFormatAt(5)));
    EXPECT_FALSE(GetParam().holds(charFormatAt(1)));
    // The selection stays as it was.
    EXPECT_EQ(editor().textCursor().selectedText(), "def");
}

// The cases read the stored properties where a getter could hide the difference, such as the
// underline style or the list of font families. Size comes in as text, "14", and has to arrive as
// the number 14.
INSTANTIATE_TEST_SUITE_P(Properties, TextEditorCharFormatTest,
    ::testing::Values(CharFormatCase {"Italic", [](AbstractTextEditor& e) { e.formatItalic(true); },
                          [](const QTextCharFormat& f) { return f.fontItalic(); }},
        CharFormatCase {"Underline", [](AbstractTextEditor& e) { e.formatUnderline(true); },
            [](const QTextCharFormat& f) {
                return f.intProperty(QTextFormat::TextUnderlineStyle) == QTextCharFormat::SingleUnderline;
            }},
        CharFormatCase {"Font", [](AbstractTextEditor& e) { e.formatFont(QStringLiteral("Courier")); },
            [](const QTextCharFormat& f) {
                return f.property(QTextFormat::FontFamilies).toStringList() == QStringList {"Courier"};
            }},
        CharFormatCase {"Size", [](AbstractTextEditor& e) { e.formatFontSize(QStringLiteral("14")); },
            [](const QTextCharFormat& f) { return f.fontPointSize() == 14.0; }},
        // The colour names are SVG keywords read ignoring case and blanks.
        CharFormatCase {"Colour",
            [](AbstractTextEditor& e) { e.formatFontColor(QStringLiteral("Dark Red")); },
            [](const QTextCharFormat& f) {
                // Checks that the brush is set at all, then its colour and its pattern. "Dark Red"
                // is the SVG colour darkred, 139, 0, 0 or 8b0000 in hexadecimal.
                return f.hasProperty(QTextFormat::ForegroundBrush)
                    && f.foreground().color() == QColor(0x8b, 0, 0)
                    && f.foreground().style() == Qt::SolidPattern;
            }}),
    [](const ::testing::TestParamInfo<CharFormatCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, IndentGoesUpWithoutLimitAndStopsAtZero)
{
    editor().setPlainText(QStringLiteral("para"));
    // The number of undo steps shows whether an edit took place: decreasing an indent of zero must
    // add none.
    const int steps = document().availableUndoSteps();
    editor().formatDecreaseIndent();
    EXPECT_EQ(editor().textCursor().blockFormat().indent(), 0);
    EXPECT_EQ(document().availableUndoSteps(), steps);

    editor().formatIncreaseIndent();
    editor().formatIncreaseIndent();
    EXPECT_EQ(editor().textCursor().blockFormat().indent(), 2);
    editor().formatDecreaseIndent();
    EXPECT_EQ(editor().textCursor().blockFormat().indent(), 1);
    // Two increases and one decrease make three steps, so each call is undone on its own.
    EXPECT_EQ(document().availableUndoSteps(), steps + 3);
}

TEST_F(TextEditorTest, InsertedListStartsOneLevelBelowTheParagraph)
{
    editor().setPlainText(QStringLiteral("para"));
    // Gives the paragraph an indent of 1, so the list is expected at 2. A fixed list indent of 1
    // would pass unnoticed with an unindented paragraph.
    editor().formatIncreaseIndent();
    placeCursor(editor(), 4);
    editor().insertTextListUpperRoman();
    QTextList* list = editor().textCursor().currentList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListUpperRoman);
    EXPECT_EQ(list->format().indent(), 2);
    // The list gets a paragraph of its own; "para" itself is not turned into an item.
    EXPECT_EQ(document().blockCount(), 2);
}

TEST_F(TextEditorTest, FormattingAsAListNeedsTheFlagAndKeepsTheOldListsIndent)
{
    editor().setPlainText(QStringLiteral("one\ntwo\nthree"));
    // With all three paragraphs selected, one list with three items is made, not three lists.
    editor().selectAll();
    editor().formatTextListDecimal(true);
    QTextList* decimal = editor().textCursor().currentList();
    ASSERT_NE(decimal, nullptr);
    EXPECT_EQ(decimal->count(), 3);
    EXPECT_EQ(decimal->format().indent(), 1);

    // Position 5 is in the second paragraph, "two", which covers 4 to 7.
    placeCursor(editor(), 5);
    // With the flag false the call does nothing, so the paragraph is still in the very same list
    // object.
    editor().formatTextListSquare(false);
    EXPECT_EQ(editor().textCursor().currentList(), decimal);

    editor().formatTextListSquare(true);
    QTextList* square = editor().textCursor().currentList();
    ASSERT_NE(square, nullptr);
    // Only the current paragraph moves to a new list, which has one item and takes over the indent
    // of 1. The decimal list keeps "one" and "three", so its pointer is still good for the
    // comparison.
    EXPECT_NE(square, decimal);
    EXPECT_EQ(square->format().style(), QTextListFormat::ListSquare);
    EXPECT_EQ(square->format().indent(), 1);
    EXPECT_EQ(square->count(), 1);
}

TEST_F(TextEditorTest, LeavingAListTakesOutOnlyTheCurrentParagraph)
{
    editor().setPlainText(QStringLiteral("one\ntwo\nthree"));
    editor().selectAll();
    editor().formatTextListDisc(true);
    // Kept before the change, because afterwards the cursor is in no list. The list survives with
    // "one" and "three" as its two items.
    QTextList* list = editor().textCursor().currentList();
    placeCursor(editor(), 5);
    editor().unformatTextList();
    EXPECT_EQ(editor().textCursor().currentList(), nullptr);
    // The paragraph also loses the indentation that it showed as an item.
    EXPECT_EQ(editor().textCursor().blockFormat().indent(), 0);
    EXPECT_EQ(list->count(), 2);

    // Outside a list nothing happens.
    const int steps = document().availableUndoSteps();
    editor().unformatTextList();
    EXPECT_EQ(document().availableUndoSteps(), steps);
}

// Rows and columns of a table: the cursor's cell decides; the first row and column stay.
struct TableCase
{
    const char* name;
    int rows;
    int columns;
    int row;
    int column;
    // A pointer to the slot under test, so that one test body covers deleting and inserting both
    // rows and columns.
    void (AbstractTextEditor::*slot)();
    int rowsAfter;
    int columnsAfter;
};

class TextEditorTableTest : public TextEditorTest, public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(TextEditorTableTest, ChangesTheTableAtTheCursor)
{
    const TableCase& c = GetParam();
    QTextCursor cursor(&document());
    // Inserted through a separate cursor; the editor's own cursor is put into the chosen cell
    // afterwards, since the slots go by that one.
    QTextTable* table = cursor.insertTable(c.rows, c.columns);
    table->cellAt(c.row, c.column).firstCursorPosition().insertText(QStringLiteral("here"));
    editor().setTextCursor(table->cellAt(c.row, c.column).firstCursorPosition());
    (editor().*c.slot)();
    // The table pointer is still valid after a deletion because the first row and column are never
    // removed; a table that lost all its rows would be deleted along with them.
    EXPECT_EQ(table->rows(), c.rowsAfter);
    EXPECT_EQ(table->columns(), c.columnsAfter);
}

// Deleting with the cursor in row 0 or column 0 leaves the size alone, even where it is the only
// one, while the third of three goes and leaves two. Insertion is tried from the last row and
// column, where there is nothing after the cursor's cell to insert before.
INSTANTIATE_TEST_SUITE_P(RowsAndColumns, TextEditorTableTest,
    ::testing::Values(TableCase {"DeleteFirstRow", 3, 2, 0, 1, &AbstractTextEditor::deleteRows, 3, 2},
        TableCase {"DeleteOnlyRow", 1, 2, 0, 1, &AbstractTextEditor::deleteRows, 1, 2},
        TableCase {"DeleteThirdRow", 3, 2, 2, 0, &AbstractTextEditor::deleteRows, 2, 2},
        TableCase {"DeleteFirstColumn", 2, 3, 1, 0, &AbstractTextEditor::deleteColumns, 2, 3},
        TableCase {"DeleteOnlyColumn", 2, 1, 1, 0, &AbstractTextEditor::deleteColumns, 2, 1},
        TableCase {"DeleteThirdColumn", 2, 3, 0, 2, &AbstractTextEditor::deleteColumns, 2, 2},
        TableCase {"InsertAfterLastRow", 2, 2, 1, 0, &AbstractTextEditor::insertRows, 3, 2},
        TableCase {"InsertAfterLastColumn", 2, 2, 0, 1, &AbstractTextEditor::insertColumns, 2, 3}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, TableSlotsOutsideATableDoNothing)
{
    editor().setPlainText(QStringLiteral("text"));
    const int steps = document().availableUndoSteps();
    // All four slots are called before the check: together they must add no undo step.
    editor().insertRows();
    editor().insertColumns();
    editor().deleteRows();
    editor().deleteColumns();
    EXPECT_EQ(document().availableUndoSteps(), steps);
    EXPECT_EQ(editor().toPlainText(), "text");
}

TEST_F(TextEditorTest, InsertedIconIsAnImageNamedByItsResourcePath)
{
    const QString path
        = QStringLiteral(":/content/icons/default/action/svg/production/24px/ic_3d_rotation_24px.svg");
    editor().insertIcon(path);
    QTextCursor cursor(&document());
    // An image takes up one character in the text, so its format is read from just behind it, at
    // position 1.
    cursor.setPosition(1);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    EXPECT_EQ(cursor.charFormat().toImageFormat().name(), path);
}

TEST_F(TextEditorTest, HorizontalRuleIsOneUndoStep)
{
    editor().setPlainText(QStringLiteral("text"));
    placeCursor(editor(), 4);
    const QString before = document().toHtml();
    editor().insertHorizontalRuler();
    EXPECT_NE(document().toHtml(), before);
    // A single undo must bring back exactly the former HTML. If the rule were built from several
    // separate edits, part of it would remain.
    editor().undo();
    EXPECT_EQ(document().toHtml(), before);
}

TEST_F(TextEditorTest, TextEditorWrapsAtTheWidgetAndHighlightsInThePalettesColours)
{
    EXPECT_EQ(editor().lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(editor().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QPalette application = QApplication::palette();
    // A palette keeps its colours separately for each group, so a match in the active one says
    // nothing about how the selection looks without focus or when disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(editor().palette().color(group, QPalette::Highlight),
            application.color(group, QPalette::Highlight));
        EXPECT_EQ(editor().palette().color(group, QPalette::HighlightedText),
            application.color(group, QPalette::HighlightedText));
    }
}

// The insert-table dialog's answers become the table's format.
struct InsertTableCase
{
    const char* name;
    // The row selected in the dialog's alignment box; -1 selects none, and the empty alignment
    // next to it then means that no alignment may be set.
    int alignmentIndex;
    Qt::Alignment alignment;
};

class TextEditorInsertTableTest : public TextEditorTest, public ::testing::WithParamInterface<InsertTableCase>
{
};

TEST_P(TextEditorInsertTableTest, BuildsTheTableFromTheDialog)
{
    editor().setPlainText(QStringLiteral("x"));
    placeCursor(editor(), 1);
    const int alignmentIndex = GetParam().alignmentIndex;
    ModalDriver driver;
    // The order matters: the number of columns is filled in before the run step, because the width
    // list needs its rows for columns 1 and 2 by then.
    driver.next()
        .fill(QStringLiteral("rowsSpinBox"), 2)
        .fill(QStringLiteral("columnsSpinBox"), 3)
        .fill(QStringLiteral("cellPaddingSpinBox"), 4)
        .fill(QStringLiteral("cellSpacingSpinBox"), 5)
        .run([alignmentIndex](QWidget* dialog) {
            dialog->findChild<QComboBox*>(QStringLiteral("alignmentComboBox"))
                ->setCurrentIndex(alignmentIndex);
            auto* widths = dialog->findChild<QListWidget*>(QStringLiteral("columnsListWidget"));
            // Columns 1 and 2 get widths of their own, and column 0 keeps what the dialog offers,
            // which is checked below as 100.
            widths->item(1)->setText(QStringLiteral("20"));
            widths->item(2)->setText(QStringLiteral("1000"));
        })
        .press(QStringLiteral("OK"));
    talvessa::test::LogCapture log;
    editor().insertTable();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Insert Table"});

    QTextCursor cursor(&document());
    // The "x" is at position 0 and the break before the table at 1, so position 2 is inside the
    // first cell.
    cursor.setPosition(2);
    QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    const QTextTableFormat format = table->format();
    const QVector<QTextLength> widths = format.columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths.at(0), QTextLength(QTextLength::FixedLength, 100));
    EXPECT_EQ(widths.at(1), QTextLength(QTextLength::FixedLength, 20));
    EXPECT_EQ(widths.at(2), QTextLength(QTextLength::FixedLength, 1000));
    EXPECT_EQ(format.cellPadding(), 4);
    EXPECT_EQ(format.cellSpacing(), 5);
    // An empty alignment converts to false. In that case the table is still built, but the
    // property stays unset and a warning is logged; with a valid choice the warning must not
    // appear.
    if (GetParam().alignment) {
        EXPECT_EQ(format.alignment(), GetParam().alignment);
        EXPECT_FALSE(log.contains(QStringLiteral("currentIndex invalid")));
    } else {
        EXPECT_FALSE(format.hasProperty(QTextFormat::BlockAlignment));
        EXPECT_TRUE(
            log.qtTexts(QtWarningMsg).contains("AbstractTextEditor::insertTable(): currentIndex invalid!"));
    }
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The borders belong to the format of each cell, not to that of the table, so each of
            // the six cells is looked at.
            const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
            EXPECT_EQ(cell.topBorder(), 1);
            EXPECT_EQ(cell.bottomBorder(), 1);
            EXPECT_EQ(cell.leftBorder(), 1);
            EXPECT_EQ(cell.rightBorder(), 1);
        }
    }
}

// The indices follow the order of entries in the alignment box, so they change if the entries are
// rearranged.
INSTANTIATE_TEST_SUITE_P(Alignments, TextEditorInsertTableTest,
    ::testing::Values(InsertTableCase {"Left", 0, Qt::AlignLeft},
        InsertTableCase {"Right", 1, Qt::AlignRight}, InsertTableCase {"Centered", 2, Qt::AlignHCenter},
        InsertTableCase {"Justified", 3, Qt::AlignJustify}, InsertTableCase {"None", -1, Qt::Alignment()}),
    [](const ::testing::TestParamInfo<InsertTableCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditorTest, TypingAfterInsertTableFillsItsCellsAndTabMovesBetweenThem)
{
    editor().setPlainText(QStringLiteral("x"));
    placeCursor(editor(), 1);
    ModalDriver driver;
    driver.next()
        .fill(QStringLiteral("rowsSpinBox"), 2)
        .fill(QStringLiteral("columnsSpinBox"), 2)
        .press(QStringLiteral("OK"));
    editor().insertTable();
    ASSERT_TRUE(driver.verify());
    // The editor's cursor must already be in the new table, as the typing below starts without
    // placing it.
    QTextTable* table = editor().textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    const auto cellText = [table](int row, int column) {
        return table->cellAt(row, column).firstCursorPosition().block().text();
    };

    // Tab goes on row by row; in the last cell it adds a row.
    QTest::keyClicks(&editor(), QStringLiteral("a"));
    // Starting from "a" in (0,0), Tab leads to (0,1), (1,0) and (1,1). The fourth Tab is pressed
    // in the last cell of the 2 by 2 table, so a third row appears and "e" goes into (2,0).
    for (const char* text : {"b", "c", "d", "e"}) {
        QTest::keyClick(&editor(), Qt::Key_Tab);
        QTest::keyClicks(&editor(), QString::fromLatin1(text));
    }
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(cellText(0, 0), "a");
    EXPECT_EQ(cellText(0, 1), "b");
    EXPECT_EQ(cellText(1, 0), "c");
    EXPECT_EQ(cellText(1, 1), "d");
    EXPECT_EQ(cellText(2, 0), "e");
    // Tab has to be used up as navigation, so no tab character may end up in the text.
    EXPECT_FALSE(editor().toPlainText().contains(QLatin1Char('\t')));

    // Shift+Tab goes back over the row's start, taking the cell's text to be typed over.
    QTest::keyClick(&editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    // The text of (1,1) was selected on arrival, so "D" replaces the "d" and does not join it.
    QTest::keyClicks(&editor(), QStringLiteral("D"));
    EXPECT_EQ(cellText(1, 1), "D");
    // Shift with the plain Tab key must act like the Backtab key above: it goes from (1,1) to
    // (1,0) and adds no row.
    QTest::keyClick(&editor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(table->cellAt(editor().textCursor()).row(), 1);
    EXPECT_EQ(table->cellAt(editor().textCursor()).column(), 0);
    EXPECT_EQ(table->rows(), 3);
}

TEST_F(TextEditorTest, CancelledInsertTableLeavesTheDocument)
{
    editor().setPlainText(QStringLiteral("x"));
    // Comparing the HTML also catches changes of format, which the plain text would not show.
    const QString before = document().toHtml();
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));
    editor().insertTable();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(document().toHtml(), before);
}

TEST_F(TextEditorTest, ColumnWidthIsAskedOnlyInsideATable)
{
    editor().setPlainText(QStringLiteral("x"));
    ModalDriver driver;
    // No answer is queued, so a dialog would be unexpected here. The empty list of seen dialogs
    // confirms that none came up.
    editor().setColumnWidth();
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().empty());
}

TEST_F(TextEditorTest, ColumnWidthReplacesTheCellsColumnConstraint)
{
    QTextCursor cursor(&document());
    // One constraint for three columns: setting the width of column 2 means that the list has to
    // be lengthened first, with column 1 left variable.
    QTextTableFormat format;
    // A table from elsewhere may constrain fewer columns than it has.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 50)});
    QTextTable* table = cursor.insertTable(1, 3, format);
    editor().setTextCursor(table->cellAt(0, 2).firstCursorPosition());

    int minimum = 0;
    int maximum = 0;
    ModalDriver driver;
    driver.next()
        .run([&minimum, &maximum](QWidget* dialog) {
            // The cast relies on the column width being asked with a QInputDialog. The limits are
            // noted here because the dialog is gone when the slot returns.
            auto* input = static_cast<QInputDialog*>(dialog);
            minimum = input->intMinimum();
            maximum = input->intMaximum();
            input->setIntValue(300);
        })
        .accept();
    // The answer for the second call further down, queued now. That is why verify() waits until
    // the end: after the first call one answer is still outstanding.
    driver.next().reject();
    editor().setColumnWidth();
    EXPECT_EQ(driver.titles().value(0), "Set Column Width");
    EXPECT_EQ(minimum, 20);
    EXPECT_EQ(maximum, 9999);
    // Column 0 keeps its 50, column 1 is filled in as variable and column 2 gets the 300 entered.
    // This copy is also what the table is compared with after the cancelled dialog.
    QVector<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths.at(0), QTextLength(QTextLength::FixedLength, 50));
    EXPECT_EQ(widths.at(1).type(), QTextLength::VariableLength);
    EXPECT_EQ(widths.at(2), QTextLength(QTextLength::FixedLength, 300));

    // A cancelled dialog changes nothing.
    editor().setColumnWidth();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(table->format().columnWidthConstraints(), widths);
}

TEST_F(TextEditorTest, ReplaceOpensTheReplaceDialogOverTheEditor)
{
    ModalDriver driver;
    driver.next().press(QStringLiteral("Close"));
    editor().replaceText();
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    // The class is checked besides the title, so another dialog with the same caption would not
    // pass.
    EXPECT_EQ(driver.seen().at(0).className, "ReplaceDialog");
    EXPECT_EQ(driver.seen().at(0).title, "Find and Replace Text");
}

// Pictures go in by reference; the process remembers the folder of the last one.
class TextEditorPictureTest : public TextEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Photos")));
        // The picture is 7 by 5 pixels, with unequal sides so that width and height cannot be
        // swapped without the test noticing.
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(photos() + "/cat.png"));
        QFile notAPicture(photos() + "/broken.png");
        ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is no image, so a check of the file name alone
        // would let it in. The file is closed, and its content written out, when the local object
        // goes at the end of SetUp().
        notAPicture.write("not a picture");
    }

    // Symbolic links are resolved, so the path compares equal to the one the editor stores even
    // where the temporary folder is reached through a link. For a folder that does not exist the
    // result is empty.
    QString photos() const { return QDir(m_dir.path() + "/Photos").canonicalPath(); }

    // Answers the picture dialog with the file and notes the folder it started in.
    void answerPicture(ModalDriver& driver, const QString& fileName, QString* startedIn)
    {
        // The folder is read before the name is filled in, so it is the one the dialog opened in
        // and not the one of the chosen file. The step runs later, inside the dialog, so the
        // string that startedIn points to has to live until then.
        driver.next()
            .run([startedIn](QWidget* dialog) {
                *startedIn = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
            })
            .fill(QStringLiteral("fileNameEdit"), fileName)
            .accept();
    }

    QTextImageFormat imageAt(int position)
    {
        QTextCursor cursor(&document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().toImageFormat();
    }

    talvessa::test::SettingsScope m_settings;
    QTemporaryDir m_dir;
};

TEST_F(TextEditorPictureTest, InsertsByReferenceAndRemembersTheFolder)
{
    const QString home = Settings().getHomePictureDirectory();
    // Without a home picture folder in the settings the dialog starts in the current folder.
    const QString firstStart = home.isEmpty() ? QDir(QStringLiteral(".")).absolutePath() : home;

    // Cancel inserts nothing; the first dialog of the process starts in the home picture folder.
    QString startedIn;
    ModalDriver driver;
    driver.next()
        .run([&startedIn](QWidget* dialog) {
            startedIn = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
        })
        .reject();
    editor().insertPicture();
    EXPECT_EQ(startedIn, firstStart);
    EXPECT_TRUE(editor().toPlainText().isEmpty());

    answerPicture(driver, photos() + "/cat.png", &startedIn);
    editor().insertPicture();
    const QTextImageFormat image = imageAt(0);
    // The document holds a name with the prefix "pictures:", not an absolute path. Qt resolves
    // such a name through the search paths registered for the prefix, which is why the folder has
    // to be in both the settings and the search paths below. The size is that of the file.
    EXPECT_EQ(image.name(), "pictures:cat.png");
    EXPECT_EQ(image.width(), 7.0);
    EXPECT_EQ(image.height(), 5.0);
    EXPECT_EQ(Settings().getPictureDirectories(), QList<QString> {photos()});
    EXPECT_TRUE(QDir::searchPaths(QStringLiteral("pictures")).contains(photos()));

    // The next picture, in any editor, starts in that folder; a file that is no picture is not
    // inserted, and a folder already stored is not stored twice.
    EditorView other;
    answerPicture(driver, photos() + "/broken.png", &startedIn);
    // A second editor that has never inserted a picture still starts in the folder of the first,
    // so the folder is not kept per editor.
    other.getEditor()->insertPicture();
    EXPECT_EQ(startedIn, photos());
    EXPECT_TRUE(other.getEditor()->toPlainText().isEmpty());
    answerPicture(driver, photos() + "/cat.png", &startedIn);
    other.getEditor()->insertPicture();
    // The same folder was used twice with success, yet the stored list still has one entry.
    EXPECT_EQ(Settings().getPictureDirectories(), QList<QString> {photos()});

    // Once the folder is gone the dialog starts in the home picture folder again.
    ASSERT_TRUE(QDir(photos()).removeRecursively());
    driver.next()
        .run([&startedIn](QWidget* dialog) {
            startedIn = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
        })
        .reject();
    // The remembered folder no longer exists at this point, so the dialog has to fall back to the
    // same start as the first one.
    editor().insertPicture();
    EXPECT_EQ(startedIn, firstStart);
    EXPECT_TRUE(driver.verify());
}

} // namespace
