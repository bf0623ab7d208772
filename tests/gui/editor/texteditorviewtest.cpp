// The editor view: its menus and tool bars, enabling by permission, the tool bars following the
// cursor, and the connections the view template makes to its editor.

#include "gui/editor/textdocument.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"
#include "gui/window/accessibility.h"
#include "gui/window/clientstyle.h"
#include "support/legibility.h"
#include "support/lookscope.h"
#include "support/modaldriver.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QKeySequence>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>

namespace {

using talvessa::test::EditorView;
using talvessa::test::menuTexts;
using talvessa::test::ModalDriver;
using talvessa::test::placeCursor;

// The entries of a tool bar: action texts, the object names of its widgets, "|" for separators.
QStringList toolBarEntries(const QToolBar* toolBar)
{
    // For an ordinary action widgetForAction returns the QToolButton that the tool bar made for
    // it; for a widget placed in the bar it returns that widget.
    QStringList entries;
    for (QAction* action : toolBar->actions()) {
        // Separators are tested first because a tool bar has a widget for them too. That widget is
        // no QToolButton, so the next branch would take it and list its object name instead of
        // "|".
        if (action->isSeparator())
            entries << QStringLiteral("|");
        else if (QWidget* widget = toolBar->widgetForAction(action);
                 widget && !qobject_cast<QToolButton*>(widget))
            entries << widget->objectName();
        else if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
                 button && button->defaultAction() != action && !button->objectName().isEmpty())
            entries << button->objectName();
        else
            entries << accessibility::withoutMnemonic(action->text());
    }
    return entries;
}

// Each test gets a fresh view with its initialisers run, since the view is built without the false
// argument that the template tests pass. The view is never shown here, so the tests ask for
// explicit states such as isHidden.
class TextEditorViewTest : public ::testing::Test
{
protected:
    DocumentEditor& editor() { return *m_view.getEditor(); }

    // Declared before the view on purpose: members are built in order and destroyed in reverse, so
    // the translation is there before the view's texts are read and outlives the view.
    talvessa::test::ShippedTranslation m_translation;
    EditorView m_view;
};

TEST_F(TextEditorViewTest, MenusReadAsTheWindowsLayThemOut)
{
    // Whole lists are compared, so an added, missing or moved entry fails the test, as does a
    // separator out of place. The extra parentheses keep the preprocessor from splitting the
    // braced list at its commas into several macro arguments.
    EXPECT_EQ(menuTexts(m_view.menuBar()->actions()),
        (QStringList {"File", "Edit", "View", "Insert", "Format", "Table", "Tools", "Help"}));
    EXPECT_EQ(menuTexts(m_view.m_fileMenu->actions()),
        (QStringList {"Save", "|", "Close", "|", "Export to Text File...", "Export to PDF File...", "|",
            "Print...", "Print Preview..."}));
    EXPECT_EQ(menuTexts(m_view.m_editMenu->actions()),
        (QStringList {
            "Undo", "Redo", "|", "Cut", "Copy", "Paste", "|", "Select All", "|", "Find", "Replace..."}));
    // The list entries read the same here and in the Format menu, but different actions stand
    // behind them, such as m_insertTextListSquareAction and m_textListSquareAction. A text alone
    // therefore does not say which action is meant.
    EXPECT_EQ(menuTexts(m_view.m_insertMenu->actions()),
        (QStringList {"Bullet List Circles", "Bullet List Filled Circles", "Bullet List Filled Squares",
            "Ordered List Decimal Values", "Ordered List Uppercase Latin Characters",
            "Ordered List Lowercase Latin Characters", "Numbered List Uppercase Roman Numerals",
            "Numbered List Lowercase Roman Numerals", "|", "Line", "Table...", "Picture..."}));
    EXPECT_EQ(menuTexts(m_view.m_formatMenu->actions()),
        (QStringList {"Bold", "Italic", "Underline", "|", "Align Left", "Align Center", "Align Right",
            "Align Justify", "|", "No Text List", "|", "Bullet List Circles", "Bullet List Filled Circles",
            "Bullet List Filled Squares", "Ordered List Decimal Values",
            "Ordered List Uppercase Latin Characters", "Ordered List Lowercase Latin Characters",
            "Numbered List Uppercase Roman Numerals", "Numbered List Lowercase Roman Numerals"}));
    EXPECT_EQ(menuTexts(m_view.m_tableMenu->actions()),
        (QStringList {
            "Insert Row", "Insert Column", "Set Column Width...", "|", "Delete Row", "Delete Column"}));
    EXPECT_EQ(menuTexts(m_view.m_toolsMenu->actions()), QStringList {"Check Spelling..."});
}

TEST_F(TextEditorViewTest, ToolBarsReadAsTheWindowsLayThemOut)
{
    // QMainWindow's saved state finds its tool bars by object name, so this name is a key and must
    // not change with the language, unlike the window title checked next.
    EXPECT_EQ(m_view.m_standardToolBar->objectName(), "StandardToolBar");
    EXPECT_EQ(m_view.m_standardToolBar->windowTitle(), "Standard");
    EXPECT_EQ(toolBarEntries(m_view.m_standardToolBar),
        (QStringList {"Save", "|", "Print...", "|", "Undo", "Redo", "|", "Cut", "Copy", "Paste"}));
    // FontName, FontSize and FontColor are object names, which toolBarEntries gives for widgets
    // that are not tool buttons. Renaming one of those boxes fails this test although nothing on
    // screen has changed.
    EXPECT_EQ(toolBarEntries(m_view.m_formattingToolBar),
        (QStringList {"Bold", "Italic", "Underline", "FontName", "FontSize", "|", "Align Left",
            "Align Center", "Align Right", "Align Justify", "|", "Increase Indent", "Decrease Indent", "|",
            "FontColor"}));
    EXPECT_EQ(m_view.m_formattingToolBar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    EXPECT_EQ(m_view.m_iconToolBar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    EXPECT_EQ(m_view.toolBarArea(m_view.m_formattingToolBar), Qt::TopToolBarArea);
    EXPECT_EQ(m_view.toolBarArea(m_view.m_iconToolBar), Qt::TopToolBarArea);
    // The icon tool bar starts a second row.
    EXPECT_TRUE(m_view.toolBarBreak(m_view.m_iconToolBar));
    // No break before the formatting tool bar means that it continues the row of the tool bar
    // before it.
    EXPECT_FALSE(m_view.toolBarBreak(m_view.m_formattingToolBar));
}

// Save, Close, Print, Find, Undo, Redo, Bold, Italic and Underline answer the platform's standard
// keys; no other action has a key of its own.
TEST_F(TextEditorViewTest, OnlyTheStandardActionsHaveTheirStandardKeys)
{
    // The keys are named by their standard meaning, not spelled out, because their bindings differ
    // between platforms. An action that gains a standard key must be entered here, or the loop
    // below expects it to have none.
    const std::map<const QAction*, QKeySequence::StandardKey> standard
        = {{m_view.m_saveAction, QKeySequence::Save}, {m_view.m_closeAction, QKeySequence::Close},
            {m_view.m_printAction, QKeySequence::Print}, {m_view.m_findAction, QKeySequence::Find},
            {m_view.m_undoAction, QKeySequence::Undo}, {m_view.m_redoAction, QKeySequence::Redo},
            {m_view.m_boldAction, QKeySequence::Bold}, {m_view.m_italicAction, QKeySequence::Italic},
            {m_view.m_underlineAction, QKeySequence::Underline}};
    QList<const QAction*> actions;
    for (const QAction* action : m_view.findChildren<QAction*>())
        actions << action;
    // These two tool bars are searched by themselves as well as through the view. An action found
    // by both searches is merely checked twice.
    for (const QToolBar* toolBar : {m_view.m_formattingToolBar, m_view.m_iconToolBar})
        for (const QAction* action : toolBar->findChildren<QAction*>())
            actions << action;
    for (const QAction* action : actions) {
        // An action outside the map must have no shortcut. One inside it must carry the platform's
        // whole list of bindings in the same order, so setting just the first of several would
        // fail.
        const auto key = standard.find(action);
        if (key == standard.end())
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        else
            EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(key->second))
                << action->text().toStdString();
    }
}

TEST_F(TextEditorViewTest, BoxesStartOnTheDefaultFontSizeAndColour)
{
    EXPECT_EQ(m_view.m_fontSizeComboBox->currentText(), "10");
    // The count and the entry at index 1 pin the length and the start of the colour list. Adding
    // or reordering colours has to be matched here.
    EXPECT_EQ(m_view.m_fontColorComboBox->count(), 11);
    EXPECT_EQ(m_view.m_fontColorComboBox->itemText(1), "Dark Red");
    EXPECT_EQ(m_view.m_fontColorComboBox->currentText(), "Black");
    EXPECT_FALSE(m_view.m_fontNameComboBox->isEditable());
    EXPECT_FALSE(m_view.m_fontSizeComboBox->isEditable());
    EXPECT_FALSE(m_view.m_fontColorComboBox->isEditable());
    // Filling the boxes, connected before the initialisers ran, set the editor's format.
    EXPECT_EQ(editor().currentCharFormat().fontPointSize(), 10.0);
    // The colour takes the same route as the size above: choosing Black while the box was being
    // filled reached the editor through the connection, with no call from this test.
    EXPECT_EQ(editor().currentCharFormat().foreground().color(), QColor(Qt::black));
}

// Save is the window's gate's to switch, never the editing actions': it is left as it was.
TEST_F(TextEditorViewTest, DisablingActionsLeavesCloseAboutIndentAndSaveAloneAndTablesUnedited)
{
    // Save is switched on before the actions go off, and further down switched off before they go
    // on. Each time it holds the opposite of what setActionsEnabled is given, so a change to Save
    // would show.
    m_view.m_saveAction->setEnabled(true);
    m_view.setActionsEnabled(false);
    // These must still be enabled after setActionsEnabled(false). The loop below expects isEnabled
    // to equal membership of this list, so it checks both sides at once: listed actions stay on
    // and the others are off.
    const QList<QAction*> untouched {m_view.m_closeAction, m_view.m_aboutAction,
        m_view.m_increaseIndentAction, m_view.m_decreaseIndentAction, m_view.m_saveAction};
    QList<QAction*> actions;
    for (QMenu* menu : {m_view.m_fileMenu, m_view.m_editMenu, m_view.m_insertMenu, m_view.m_formatMenu,
             m_view.m_tableMenu, m_view.m_toolsMenu, m_view.m_helpMenu})
        actions << menu->actions();
    // The indent actions stand in the formatting tool bar and not in the Format menu, so
    // collecting the menus' actions would miss them.
    actions << m_view.m_increaseIndentAction << m_view.m_decreaseIndentAction;
    for (QAction* action : actions) {
        if (!action->isSeparator()) {
            EXPECT_EQ(action->isEnabled(), untouched.contains(action)) << action->text().toStdString();
        }
    }
    // The element type is written out because the boxes and the button have different pointer
    // types, from which the compiler could not deduce one common type.
    for (QWidget* widget : std::initializer_list<QWidget*> {m_view.m_fontNameComboBox,
             m_view.m_fontSizeComboBox, m_view.m_fontColorComboBox, m_view.m_iconGroupComboBox,
             m_view.m_iconSizeComboBox, m_view.m_iconSelectionToolButton})
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    for (QToolButton* button : m_view.m_iconMemoryToolButtons)
        EXPECT_FALSE(button->isEnabled());

    // The table actions edit the table: while editing is off a cursor in a table does not enable
    // them; while it is on they follow the cursor.
    const QList<QAction*> tableActions {m_view.m_insertRowsAction, m_view.m_insertColumnsAction,
        m_view.m_setColumnWidthAction, m_view.m_deleteRowsAction, m_view.m_deleteColumnsAction};
    // The document is the six letters of "before" followed by a 2 by 2 table. Position 1 therefore
    // lies outside the table, and cell (1, 1), counted from zero, is its last cell.
    editor().setPlainText(QStringLiteral("before"));
    QTextCursor cursor(editor().document());
    cursor.movePosition(QTextCursor::End);
    QTextTable* table = cursor.insertTable(2, 2);
    // Moving the cursor into the cell makes the view update its table actions, which is just the
    // moment when they could be wrongly enabled while editing is off.
    editor().setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    for (QAction* action : tableActions)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(m_view.m_saveAction->isEnabled());

    m_view.m_saveAction->setEnabled(false);
    m_view.setActionsEnabled(true);
    EXPECT_FALSE(m_view.m_saveAction->isEnabled());
    // Index 9 is the tenth button, so the view must have at least ten of them.
    EXPECT_TRUE(m_view.m_iconMemoryToolButtons[9]->isEnabled());
    // The cursor is moved out of the table and then back in, so that both answers are seen with
    // editing on. The two checks together show that the actions follow the cursor and not just the
    // switch.
    placeCursor(editor(), 1);
    for (QAction* action : tableActions)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    editor().setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    for (QAction* action : tableActions)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(TextEditorViewTest, DisablingToolBarsHidesThem)
{
    const QList<QToolBar*> toolBars {
        m_view.m_standardToolBar, m_view.m_formattingToolBar, m_view.m_iconToolBar};
    m_view.setToolBarsEnabled(false);
    for (QToolBar* toolBar : toolBars) {
        EXPECT_FALSE(toolBar->isEnabled());
        // isHidden tells whether the tool bar itself was hidden. isVisible would be false in any
        // case, because the view around it is not shown.
        EXPECT_TRUE(toolBar->isHidden());
    }
    m_view.setToolBarsEnabled(true);
    for (QToolBar* toolBar : toolBars) {
        EXPECT_TRUE(toolBar->isEnabled());
        EXPECT_FALSE(toolBar->isHidden());
        // A widget without a parent is a window of its own, so this fails if enabling shows a tool
        // bar that has not been put into the view.
        EXPECT_FALSE(toolBar->isWindow());
    }
}

TEST_F(TextEditorViewTest, ToolBarsNotYetLaidOutNeverBecomeWindows)
{
    // With false the initialisers have not run, so the tool bars have not been laid out. Showing
    // one that has no parent would open it as a separate window.
    EditorView bare(false);
    bare.setToolBarsEnabled(true);
    bare.setActionsEnabled(true);
    // The view itself is never shown, so a tool bar could be visible only as a window of its own.
    EXPECT_FALSE(bare.m_standardToolBar->isVisible());
    EXPECT_FALSE(bare.m_formattingToolBar->isVisible());
    EXPECT_FALSE(bare.m_iconToolBar->isVisible());
}

TEST_F(TextEditorViewTest, ToolBarsFollowTheTextAtTheCursor)
{
    // The text is "big" at positions 0 to 2, the paragraph break at 3 and "odd" at 4 to 6.
    // Position 1 is thus in the square list item and position 5 in the plain paragraph.
    editor().setHtml(QStringLiteral("<ul style=\"list-style-type: square\"><li><span style=\"font-size:12pt; "
                                    "font-weight:700; font-style:italic\">big</span></li></ul>"
                                    "<p><span style=\"font-size:13pt\">odd</span></p>"));
    placeCursor(editor(), 1);
    EXPECT_EQ(m_view.m_fontSizeComboBox->currentText(), "12");
    EXPECT_TRUE(m_view.m_boldAction->isChecked());
    EXPECT_TRUE(m_view.m_italicAction->isChecked());
    EXPECT_FALSE(m_view.m_underlineAction->isChecked());
    EXPECT_TRUE(m_view.m_textListSquareAction->isChecked());
    EXPECT_TRUE(m_view.m_alignLeftAction->isChecked());

    placeCursor(editor(), 5);
    // 13 points is not among the box's sizes, so the box shows no entry at all instead of keeping
    // 12 or taking the nearest size.
    EXPECT_EQ(m_view.m_fontSizeComboBox->currentIndex(), -1);
    EXPECT_FALSE(m_view.m_boldAction->isChecked());
    EXPECT_TRUE(m_view.m_noTextListAction->isChecked());
    // Showing the text's format does not apply the empty size box to the text.
    QTextCursor odd(editor().document());
    // A cursor's charFormat describes the character before it, so position 6 reads the first "d"
    // of "odd", in the paragraph where the editor's cursor now stands.
    odd.setPosition(6);
    EXPECT_EQ(odd.charFormat().fontPointSize(), 13.0);
}

TEST_F(TextEditorViewTest, ColourBoxShowsTheTextsColourWhenItIsListed)
{
    // The text reads "red plain odd": "red" starts at 0, "plain" at 4 and "odd" at 10. Positions
    // 1, 7 and 12 fall in the listed colour, the uncoloured text and the unlisted colour.
    editor().setHtml(QStringLiteral("<p><span style=\"color:#8b0000\">red</span> plain "
                                    "<span style=\"color:#123456\">odd</span></p>"));
    placeCursor(editor(), 1);
    EXPECT_EQ(m_view.m_fontColorComboBox->currentText(), "Dark Red");
    placeCursor(editor(), 7);
    EXPECT_EQ(m_view.m_fontColorComboBox->currentText(), "Black");
    // Going back to "red" first makes the last check tell something. An unlisted colour leaves the
    // box on its previous entry, here Dark Red; coming straight from "plain", that could not be
    // told from a fall back to Black. The size box differs: it goes empty.
    placeCursor(editor(), 1);
    placeCursor(editor(), 12);
    EXPECT_EQ(m_view.m_fontColorComboBox->currentText(), "Dark Red");
}

TEST_F(TextEditorViewTest, BoxesDriveTheEditorWhenTheUserPicksAnEntry)
{
    editor().setPlainText(QStringLiteral("word"));
    // The cursor spans positions 0 to 4, the whole word, so the picks below change existing text
    // and not just the format for the next typing.
    placeCursor(editor(), 4, 0);
    // On a box that cannot be edited setCurrentText selects the entry with that text and does
    // nothing if there is none, so "14" and "Blue" must be in the lists. It emits the change
    // signals but not activated.
    m_view.m_fontSizeComboBox->setCurrentText(QStringLiteral("14"));
    m_view.m_fontColorComboBox->setCurrentText(QStringLiteral("Blue"));
    QTextCursor cursor(editor().document());
    // This separate cursor reads the format stored in the document, at the letter before position
    // 2, and not the editor's current typing format.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 14.0);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::blue));
}

TEST_F(TextEditorViewTest, AlignmentActionsAlignTheParagraph)
{
    editor().setPlainText(QStringLiteral("para"));
    QSignalSpy spy(&m_view, &AbstractTextEditorView::setAlignment);
    // Left comes last because a new paragraph is already aligned left. Tried first it would pass
    // without any effect; here it has to undo the justified alignment.
    const std::pair<QAction*, Qt::Alignment> cases[] {{m_view.m_alignCenterAction, Qt::AlignHCenter},
        {m_view.m_alignRightAction, Qt::AlignRight}, {m_view.m_alignJustifyAction, Qt::AlignJustify},
        {m_view.m_alignLeftAction, Qt::AlignLeft}};
    for (const auto& [action, alignment] : cases) {
        SCOPED_TRACE(action->text().toStdString());
        action->trigger();
        // last() must not be called on an empty list, so a missing signal ends the test here.
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.last().at(0).value<Qt::Alignment>(), alignment);
        EXPECT_EQ(editor().textCursor().blockFormat().alignment(), alignment);
    }
    // The first case is the centred one, and Qt::AlignHCenter has the value 4. This pins the
    // number that the signal carries as well as the name.
    EXPECT_EQ(spy.at(0).at(0).value<Qt::Alignment>(), Qt::Alignment(4));
}

TEST_F(TextEditorViewTest, SquareListActionMakesANewListEachTime)
{
    editor().setPlainText(QStringLiteral("one\ntwo"));
    // In "one\ntwo" the second line starts at position 4, so position 5 lies inside "two".
    placeCursor(editor(), 5);
    m_view.m_textListSquareAction->trigger();
    QTextList* first = editor().textCursor().currentList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->format().style(), QTextListFormat::ListSquare);
    EXPECT_TRUE(m_view.m_textListSquareAction->isChecked());

    // The exclusive group keeps it checked, so the trigger says true once more.
    m_view.m_textListSquareAction->trigger();
    QTextList* second = editor().textCursor().currentList();
    ASSERT_NE(second, nullptr);
    // The first list is compared by address only and not read again, since the paragraph has left
    // it and an emptied list does not stay in the document.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->format().style(), QTextListFormat::ListSquare);
}

TEST_F(TextEditorViewTest, CloseClosesTheWindowOnce)
{
    struct CountingView : EditorView
    {
        int closes = 0;
        void closeEvent(QCloseEvent* event) override
        {
            ++closes;
            // Ignoring the event refuses the close, so the view stays open. Had Close been
            // connected twice, the second request would be counted too.
            event->ignore();
        }
    } view;
    view.show();
    view.m_closeAction->trigger();
    EXPECT_EQ(view.closes, 1);
}

// The template's connections work before any initialiser has run.
TEST(TextEditorViewTemplate, EditingWorksRightAfterConstruction)
{
    talvessa::test::ShippedTranslation translation;
    EditorView view(false);
    DocumentEditor& editor = *view.getEditor();
    editor.setPlainText(QStringLiteral("first"));
    // setPlainText clears the undo history, so the insertion below is the only step to undo. Undo
    // therefore returns to "first" and not to an empty document.
    editor.moveCursor(QTextCursor::End);
    editor.insertPlainText(QStringLiteral(" second"));

    view.m_undoAction->trigger();
    EXPECT_EQ(editor.toPlainText(), "first");
    view.m_redoAction->trigger();
    EXPECT_EQ(editor.toPlainText(), "first second");
    view.m_selectAllAction->trigger();
    EXPECT_EQ(editor.textCursor().selectedText(), "first second");

    ModalDriver driver;
    // The answer to the dialog is prepared before Find is triggered, because a modal dialog holds
    // up the code that opened it until it is closed.
    driver.next().press(QStringLiteral("Close"));
    view.m_findAction->trigger();
    // Nothing is connected to Save, the exports, printing or the clipboard.
    for (QAction* action :
        {view.m_saveAction, view.m_exportToTextFileAction, view.m_exportToPdfFileAction, view.m_printAction,
            view.m_printPreviewAction, view.m_cutAction, view.m_copyAction, view.m_pasteAction})
        action->trigger();
    EXPECT_TRUE(driver.verify());
    // Exactly one dialog was seen, and it is the one from Find. An export or print action that
    // opened a dialog would raise this count.
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen().at(0).className, "FindDialog");
    // Unchanged text shows that Cut and Paste did nothing, although both were triggered after
    // Select All.
    EXPECT_EQ(editor.toPlainText(), "first second");
}

TEST(TextEditorViewTemplate, InsertActionsReachTheEditor)
{
    EditorView view(false);
    DocumentEditor& editor = *view.getEditor();
    editor.setPlainText(QStringLiteral("x"));
    editor.moveCursor(QTextCursor::End);
    view.m_insertTextListSquareAction->trigger();
    ASSERT_NE(editor.textCursor().currentList(), nullptr);
    EXPECT_EQ(editor.textCursor().currentList()->format().style(), QTextListFormat::ListSquare);
    // trigger flips a checkable action, so Bold is released first. Were it already checked, the
    // trigger would switch bold off and the weight of 700 would not be reached.
    view.m_boldAction->setChecked(false);
    view.m_boldAction->trigger();
    EXPECT_EQ(editor.currentCharFormat().fontWeight(), 700);
    view.m_increaseIndentAction->trigger();
    // This is the paragraph's own indent, which is counted apart from the indent in the list's
    // format, so one step gives 1 although the paragraph is in a list.
    EXPECT_EQ(editor.textCursor().blockFormat().indent(), 1);
}

// A pressed Bold, Italic, Underline or alignment button is told from an unpressed one at a glance,
// in a light, a dark and a black high-contrast scheme: the button's two pictures, as its tool bar
// shows them, stand 3:1 apart (as a control's state must from what it is not).
TEST(TextEditorViewLook, APressedFormatButtonStandsOutFromAnUnpressedOneInEveryScheme)
{
    const talvessa::test::ShippedTranslation translation;
    // The style is set before the table of schemes is built, because the light scheme takes its
    // palette from the style in force. The application takes ownership of the new style.
    QApplication::setStyle(new ClientStyle);
    const std::pair<const char*, QPalette> schemes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", talvessa::test::darkPalette()},
        {"high-contrast", talvessa::test::highContrastPalette()},
    };
    for (const auto& [scheme, palette] : schemes) {
        // The palette is in place before the view is built and is given up after the view is gone,
        // since locals are destroyed in reverse order. Each scheme thus gets a view of its own.
        const talvessa::test::PaletteScope scope(palette);
        EditorView view;
        // A tool bar that is too narrow folds its last buttons away behind an extension button.
        // The width leaves room for them, as the search below accepts only visible buttons.
        view.resize(1600, 900);
        view.show();
        for (QAction* action :
            {view.m_boldAction, view.m_italicAction, view.m_underlineAction, view.m_alignLeftAction,
                view.m_alignCenterAction, view.m_alignRightAction, view.m_alignJustifyAction}) {
            SCOPED_TRACE(accessibility::withoutMnemonic(action->text()).toStdString() + " in the " + scheme
                + " scheme");
            QToolButton* button = nullptr;
            for (QToolButton* candidate : view.findChildren<QToolButton*>()) {
                if (candidate->defaultAction() == action && candidate->isVisible())
                    button = candidate;
            }
            ASSERT_TRUE(button) << "no button shows the action";
            // The area is in the view's coordinates because the view is grabbed, not the button.
            // The picture then includes the tool bar's background behind the button.
            const QRect area(button->mapTo(&view, QPoint()), button->size());
            // One of an exclusive group is unpressed by pressing another.
            action->setChecked(false);
            // This runs only if the action is still checked after setChecked(false). Which other
            // member of the group is pressed does not matter, so the first one found is enough.
            if (action->isChecked() && action->actionGroup()) {
                for (QAction* other : action->actionGroup()->actions()) {
                    if (other != action) {
                        other->setChecked(true);
                        break;
                    }
                }
            }
            // Without this check two pictures of the same pressed button could be compared, and
            // the contrast would say nothing about the look.
            ASSERT_FALSE(action->isChecked());
            const QImage unpressed = view.grab(area).toImage();
            action->setChecked(true);
            const QImage pressed = view.grab(area).toImage();
            EXPECT_GE(talvessa::test::stateContrast(unpressed, pressed), 3.0);
        }
    }
    // Setting another style deletes the ClientStyle, which the application owns, and lets later
    // tests in the same process run under Fusion.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
