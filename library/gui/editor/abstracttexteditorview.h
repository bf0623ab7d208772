#pragma once

#include "gui/window/abstractviewwindow.h"

#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <array>
#include <cstdint>

class AbstractTextReader;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QToolBar;
class QToolButton;

// The base of the rich-text editor windows (documents and messages). On top of the view window
// it creates every editing action, the Insert, Format and Table menus, the formatting tool bar
// with its font, size and colour boxes, and the icon tool bar; the window lays them out by
// calling the initialisers, switches them on and off by permission, and keeps the tool bars in
// line with the text cursor. The view knows no editor: TextEditorView connects the two. No
// action has a keyboard shortcut.
//
// The windows call, after their own set-up: initializeFileMenu, initializeEditMenu,
// initializeViewMenu, initializeTableMenu, initializeInsertMenu, initializeFormatMenu,
// initializeToolsMenu, initializeStandardToolBar, initializeFormattingToolBar and
// initializeIconToolBar. They connect Save, the exports, Print, Print Preview, Cut, Copy and
// Paste themselves.
class AbstractTextEditorView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractTextEditorView)

public:
    explicit AbstractTextEditorView(QWidget* parent = nullptr);
    ~AbstractTextEditorView() override;

    // The File menu reads Save | Close | the two exports | Print, Print Preview.
    void initializeFileMenu();
    // Leaves the View menu empty for the window to fill.
    void initializeViewMenu();
    void initializeToolsMenu();
    // Standard tool bar: Save | Print | Undo, Redo | Cut, Copy, Paste.
    void initializeStandardToolBar();

    // The actions the editor reads: its context menu and its clipboard keys follow them.
    QAction* getUndoAction() const;
    QAction* getRedoAction() const;
    QAction* getCutAction() const;
    QAction* getCopyAction() const;
    QAction* getPasteAction() const;

signals:
    void setAlignment(Qt::Alignment alignment);
    // The resource path of an icon of the catalogue to insert at the editor's cursor.
    void insertIcon(QString iconPath);

public slots:
    virtual void initializeEditMenu();
    virtual void initializeInsertMenu();
    virtual void initializeFormatMenu();
    virtual void initializeTableMenu();
    virtual void initializeFormattingToolBar();
    virtual void initializeIconToolBar();
    // Enables and shows, or disables and hides, the standard, formatting and icon tool bars.
    virtual void setToolBarsEnabled(bool enabled);
    // Every editing, file and formatting action and box; Close, About and the indent actions
    // are left alone.
    virtual void setActionsEnabled(bool enabled);
    virtual void setIconMemoryToolButtonsEnabled(bool enabled);

protected slots:
    // Cut acts on the text selected in the editor: it is offered only while there is some.
    void setCutAvailable(bool available);
    void formatAlignment(QAction* action);
    void currentCharFormatChanged(QTextCharFormat textCharFormat);
    // Brings the boxes and the checked actions in line with the text at the cursor, and
    // offers the table actions exactly while the cursor is in a table and Insert Table is
    // enabled (tables may be edited).
    void cursorPositionChanged(QTextCursor textCursor);
    void iconGroupChanged(int index);
    void iconSizeChanged(int index);
    void iconSelectionTriggered(QAction* action);
    void iconSelectionClicked(bool checked);
    void iconMemoryToolButtonTriggered(QAction* action);
    void toolbars(bool checked);

protected:
    static constexpr int IconMemorySize = 10;

    // The pane whose selected text Copy copies (the editor, or a pane beside it that has the
    // focus): Copy is offered only while text is selected there.
    void setCopySource(AbstractTextReader* pane);

    QToolBar* m_formattingToolBar;
    QToolBar* m_iconToolBar;
    QFontComboBox* m_fontNameComboBox;
    QComboBox* m_fontSizeComboBox;
    QActionGroup* m_alignmentActionGroup;
    QActionGroup* m_indentActionGroup;
    QActionGroup* m_textListActionGroup;
    QComboBox* m_fontColorComboBox;
    QComboBox* m_iconGroupComboBox;
    QComboBox* m_iconSizeComboBox;

    QAction* m_undoAction;
    QAction* m_redoAction;
    QAction* m_cutAction;
    QAction* m_copyAction;
    QAction* m_pasteAction;
    QAction* m_selectAllAction;
    QAction* m_findAction;
    QAction* m_replaceAction;
    QAction* m_boldAction;
    QAction* m_italicAction;
    QAction* m_underlineAction;
    QAction* m_alignLeftAction;
    QAction* m_alignCenterAction;
    QAction* m_alignRightAction;
    QAction* m_alignJustifyAction;
    QAction* m_increaseIndentAction;
    QAction* m_decreaseIndentAction;
    QMenu* m_insertMenu;
    QMenu* m_formatMenu;
    QMenu* m_tableMenu;
    QAction* m_insertMenuAction;
    QAction* m_formatMenuAction;
    QAction* m_tableMenuAction;
    // The list actions of the Insert menu: each inserts a new list.
    QAction* m_insertTextListCircleAction;
    QAction* m_insertTextListDiscAction;
    QAction* m_insertTextListSquareAction;
    QAction* m_insertTextListDecimalAction;
    QAction* m_insertTextListUpperAlphaAction;
    QAction* m_insertTextListLowerAlphaAction;
    QAction* m_insertTextListUpperRomanAction;
    QAction* m_insertTextListLowerRomanAction;
    QAction* m_insertHorizontalRulerAction;
    QAction* m_insertTableAction;
    QAction* m_insertPictureAction;
    // The checkable list actions of the Format menu: each makes the cursor's paragraphs a list.
    QAction* m_noTextListAction;
    QAction* m_textListCircleAction;
    QAction* m_textListDiscAction;
    QAction* m_textListSquareAction;
    QAction* m_textListDecimalAction;
    QAction* m_textListUpperAlphaAction;
    QAction* m_textListLowerAlphaAction;
    QAction* m_textListUpperRomanAction;
    QAction* m_textListLowerRomanAction;
    QAction* m_insertRowsAction;
    QAction* m_insertColumnsAction;
    QAction* m_setColumnWidthAction;
    QAction* m_deleteRowsAction;
    QAction* m_deleteColumnsAction;
    QAction* m_saveAction;
    QAction* m_closeAction;
    QAction* m_exportToTextFileAction;
    QAction* m_exportToPdfFileAction;
    QAction* m_printAction;
    QAction* m_printPreviewAction;
    QAction* m_checkSpellingAction;
    QAction* m_aboutAction;

    QToolButton* m_iconSelectionToolButton;
    std::uint32_t m_iconMemoryCounter;
    std::array<QToolButton*, IconMemorySize> m_iconMemoryToolButtons;

private:
    // What Cut, Copy and the table actions act on, present or not; each action's own enabled
    // state is what the window permits.
    QActionGroup* m_cutAvailable;
    QActionGroup* m_copyAvailable;
    QActionGroup* m_tableAvailable;
    QPointer<AbstractTextReader> m_copySource;

    void setToolBarVisible(QToolBar* toolBar, bool visible);
    void setBoxesEnabled(bool enabled);
    // Whether the table actions may act, at a table: they may while Insert Table may.
    void setTableActionsEnabled(bool enabled);
    void checkCharacterStyle(const QFont& font);
};
