#pragma once

#include "gui/editor/documenteditor.h"
#include "gui/editor/texteditorview.h"

#include "support/modaldriver.h"
#include "support/printers.h"

#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace talvessa::test {

// The document editor's view with its editor, laid out as the editor windows lay it out.
class EditorView : public TextEditorView<DocumentEditor>
{
public:
    explicit EditorView(bool initialize = true);

    // The protected members the tests look at.
    using AbstractTextEditorView::cursorPositionChanged;
    using AbstractTextEditorView::m_aboutAction;
    using AbstractTextEditorView::m_alignCenterAction;
    using AbstractTextEditorView::m_alignJustifyAction;
    using AbstractTextEditorView::m_alignLeftAction;
    using AbstractTextEditorView::m_alignRightAction;
    using AbstractTextEditorView::m_boldAction;
    using AbstractTextEditorView::m_checkSpellingAction;
    using AbstractTextEditorView::m_closeAction;
    using AbstractTextEditorView::m_copyAction;
    using AbstractTextEditorView::m_cutAction;
    using AbstractTextEditorView::m_decreaseIndentAction;
    using AbstractTextEditorView::m_deleteColumnsAction;
    using AbstractTextEditorView::m_deleteRowsAction;
    using AbstractTextEditorView::m_editMenu;
    using AbstractTextEditorView::m_exportToPdfFileAction;
    using AbstractTextEditorView::m_exportToTextFileAction;
    using AbstractTextEditorView::m_fileMenu;
    using AbstractTextEditorView::m_findAction;
    using AbstractTextEditorView::m_fontColorComboBox;
    using AbstractTextEditorView::m_fontNameComboBox;
    using AbstractTextEditorView::m_fontSizeComboBox;
    using AbstractTextEditorView::m_formatMenu;
    using AbstractTextEditorView::m_formattingToolBar;
    using AbstractTextEditorView::m_helpMenu;
    using AbstractTextEditorView::m_iconGroupComboBox;
    using AbstractTextEditorView::m_iconMemoryCounter;
    using AbstractTextEditorView::m_iconMemoryToolButtons;
    using AbstractTextEditorView::m_iconSelectionToolButton;
    using AbstractTextEditorView::m_iconSizeComboBox;
    using AbstractTextEditorView::m_iconToolBar;
    using AbstractTextEditorView::m_increaseIndentAction;
    using AbstractTextEditorView::m_insertColumnsAction;
    using AbstractTextEditorView::m_insertHorizontalRulerAction;
    using AbstractTextEditorView::m_insertMenu;
    using AbstractTextEditorView::m_insertPictureAction;
    using AbstractTextEditorView::m_insertRowsAction;
    using AbstractTextEditorView::m_insertTableAction;
    using AbstractTextEditorView::m_insertTextListSquareAction;
    using AbstractTextEditorView::m_italicAction;
    using AbstractTextEditorView::m_noTextListAction;
    using AbstractTextEditorView::m_pasteAction;
    using AbstractTextEditorView::m_printAction;
    using AbstractTextEditorView::m_printPreviewAction;
    using AbstractTextEditorView::m_redoAction;
    using AbstractTextEditorView::m_replaceAction;
    using AbstractTextEditorView::m_saveAction;
    using AbstractTextEditorView::m_selectAllAction;
    using AbstractTextEditorView::m_setColumnWidthAction;
    using AbstractTextEditorView::m_standardToolBar;
    using AbstractTextEditorView::m_tableMenu;
    using AbstractTextEditorView::m_textListActionGroup;
    using AbstractTextEditorView::m_textListDecimalAction;
    using AbstractTextEditorView::m_textListSquareAction;
    using AbstractTextEditorView::m_toolsMenu;
    using AbstractTextEditorView::m_underlineAction;
    using AbstractTextEditorView::m_undoAction;
};

// The texts of a menu's entries as the menu shows them (no mnemonic mark), "|" for a separator.
QStringList menuTexts(const QList<QAction*>& actions);

// Puts the cursor of the text edit on the given position, with an optional selection up to
// the second one.
void placeCursor(QTextEdit& edit, int position, int anchor = -1);

// The last value a count signal carried; -1 when it never fired.
long long lastCount(const QSignalSpy& spy);

// Answers the next file dialog with the given file name.
void answerFileDialog(ModalDriver& driver, const QString& fileName);

} // namespace talvessa::test
