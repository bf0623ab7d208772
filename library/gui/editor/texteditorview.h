#pragma once

#include "abstracttexteditor.h"
#include "abstracttexteditorview.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>

// Joins an editor window to its editor widget: creates the editor (DocumentEditor or
// MessageEditor) as a child of the view and connects the view's editing actions, boxes and
// signals to it, and the editor's cursor back to the view. Every action that neither leaves the
// window nor touches the clipboard works once the constructor returns; Save, the exports,
// Print, Print Preview, Cut, Copy and Paste are left for the window to connect. The window
// places the editor and then runs the view's initialisers.
template <typename Editor> class TextEditorView : public AbstractTextEditorView
{
public:
    explicit TextEditorView(QWidget* parent = nullptr);
    ~TextEditorView() override = default;

    TextEditorView(const TextEditorView&) = delete;
    TextEditorView& operator=(const TextEditorView&) = delete;

    Editor* getEditor() const { return m_editor; }

protected:
    Editor* m_editor;
};

template <typename Editor>
TextEditorView<Editor>::TextEditorView(QWidget* parent)
    : AbstractTextEditorView(parent)
    , m_editor(new Editor(this))
{
    Editor* editor = m_editor;
    connect(this, &AbstractTextEditorView::setAlignment, editor, &QTextEdit::setAlignment);
    connect(this, &AbstractTextEditorView::insertIcon, editor, &Editor::insertIcon);
    connect(m_undoAction, &QAction::triggered, editor, &QTextEdit::undo);
    connect(m_redoAction, &QAction::triggered, editor, &QTextEdit::redo);
    connect(m_selectAllAction, &QAction::triggered, editor, &QTextEdit::selectAll);
    // Find, Replace, the insertions, the column width and spelling reach virtual slots, so an
    // editor class may override them.
    connect(m_findAction, &QAction::triggered, editor, &Editor::findText);
    connect(m_replaceAction, &QAction::triggered, editor, &Editor::replaceText);
    connect(m_insertHorizontalRulerAction, &QAction::triggered, editor, &Editor::insertHorizontalRuler);
    connect(m_insertPictureAction, &QAction::triggered, editor, &Editor::insertPicture);
    connect(m_insertTableAction, &QAction::triggered, editor, &Editor::insertTable);
    connect(m_insertTextListCircleAction, &QAction::triggered, editor, &Editor::insertTextListCircle);
    connect(m_insertTextListDiscAction, &QAction::triggered, editor, &Editor::insertTextListDisc);
    connect(m_insertTextListSquareAction, &QAction::triggered, editor, &Editor::insertTextListSquare);
    connect(m_insertTextListDecimalAction, &QAction::triggered, editor, &Editor::insertTextListDecimal);
    connect(m_insertTextListUpperAlphaAction, &QAction::triggered, editor, &Editor::insertTextListUpperAlpha);
    connect(m_insertTextListLowerAlphaAction, &QAction::triggered, editor, &Editor::insertTextListLowerAlpha);
    connect(m_insertTextListUpperRomanAction, &QAction::triggered, editor, &Editor::insertTextListUpperRoman);
    connect(m_insertTextListLowerRomanAction, &QAction::triggered, editor, &Editor::insertTextListLowerRoman);
    connect(m_boldAction, &QAction::triggered, editor, &Editor::formatBold);
    connect(m_italicAction, &QAction::triggered, editor, &Editor::formatItalic);
    connect(m_underlineAction, &QAction::triggered, editor, &Editor::formatUnderline);
    connect(m_fontNameComboBox, &QComboBox::currentTextChanged, editor, &Editor::formatFont);
    connect(m_fontSizeComboBox, &QComboBox::currentTextChanged, editor, &Editor::formatFontSize);
    connect(m_fontColorComboBox, &QComboBox::currentTextChanged, editor, &Editor::formatFontColor);
    connect(m_increaseIndentAction, &QAction::triggered, editor, &Editor::formatIncreaseIndent);
    connect(m_decreaseIndentAction, &QAction::triggered, editor, &Editor::formatDecreaseIndent);
    connect(m_noTextListAction, &QAction::triggered, editor, &Editor::unformatTextList);
    connect(m_textListCircleAction, &QAction::triggered, editor, &Editor::formatTextListCircle);
    connect(m_textListDiscAction, &QAction::triggered, editor, &Editor::formatTextListDisc);
    connect(m_textListSquareAction, &QAction::triggered, editor, &Editor::formatTextListSquare);
    connect(m_textListDecimalAction, &QAction::triggered, editor, &Editor::formatTextListDecimal);
    connect(m_textListUpperAlphaAction, &QAction::triggered, editor, &Editor::formatTextListUpperAlpha);
    connect(m_textListLowerAlphaAction, &QAction::triggered, editor, &Editor::formatTextListLowerAlpha);
    connect(m_textListUpperRomanAction, &QAction::triggered, editor, &Editor::formatTextListUpperRoman);
    connect(m_textListLowerRomanAction, &QAction::triggered, editor, &Editor::formatTextListLowerRoman);
    connect(m_insertRowsAction, &QAction::triggered, editor, &Editor::insertRows);
    connect(m_insertColumnsAction, &QAction::triggered, editor, &Editor::insertColumns);
    connect(m_deleteRowsAction, &QAction::triggered, editor, &Editor::deleteRows);
    connect(m_deleteColumnsAction, &QAction::triggered, editor, &Editor::deleteColumns);
    connect(m_setColumnWidthAction, &QAction::triggered, editor, &Editor::setColumnWidth);
    connect(editor, &AbstractTextEditor::cursorPositionChanged, this, &TextEditorView::cursorPositionChanged);
    // Cut and Copy take the editor's selected text: they are offered while there is some.
    connect(editor, &QTextEdit::copyAvailable, this, &TextEditorView::setCutAvailable);
    setCopySource(editor);
    connect(m_checkSpellingAction, &QAction::triggered, editor, &Editor::checkSpelling);
}
