/*
 * Builds the menus, tool bars and actions of a rich-text editor window and keeps them in step with
 * the text. The constructor creates each action in the menu, tool bar or group that owns it; the
 * initialise methods then arrange them, add tips and hand the tool bars to the window. The user's
 * choices leave as signals such as setAlignment and insertIcon, and cursorPositionChanged() brings
 * the format at the cursor back into the boxes and check marks. setActionsEnabled() sets what is
 * permitted, while the availability groups follow the selection and the cursor.
 */
#include "abstracttexteditorview.h"

#include "abstracttextreader.h"
#include "actionavailability.h"
#include "contenticons.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "textdocument.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>
#include <QTextListFormat>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

#include <utility>

namespace {

// The name may include a folder below 32x32, as in "dark_grey/list_style_bullets.png", which picks
// a coloured variant of the same picture.
QIcon icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

// An action created with its owner (a menu, a tool bar or an action group) as parent and added
// to it.
QAction* createAction(QObject* owner, const QIcon& actionIcon, const QString& text)
{
    // The owner must be a widget or an action group. With a menu or tool bar the action shows at
    // once; with a group it shows nowhere until the initialise methods add it to a menu or tool
    // bar.
    auto* action = new QAction(actionIcon, text, owner);
    if (auto* widget = qobject_cast<QWidget*>(owner))
        widget->addAction(action);
    else if (auto* group = qobject_cast<QActionGroup*>(owner))
        group->addAction(action);
    return action;
}

QAction* createAction(QObject* owner, const QString& text)
{
    return createAction(owner, QIcon(), text);
}

// The colours of the font colour box; the names are fixed English, read as SVG colour keywords.
const char* const FontColorNames[] = {"Black", "Dark Red", "Red", "Orange", "Yellow", "Light Green", "Green",
    "Light Blue", "Blue", "Dark Blue", "Purple"};

} // namespace

// Creates all the actions up front, so that the getters, the enabling methods and
// cursorPositionChanged() can use them whether or not the initialise methods have run. Tool bars
// and groups come first because the actions are created in them, and the order of creation is the
// order of the entries in a menu.
AbstractTextEditorView::AbstractTextEditorView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_iconMemoryCounter(0)
{
    // Like the standard tool bar, without a parent until the initialisers add them to the
    // window, so that a tool bar never shows before it has its place.
    m_formattingToolBar = new QToolBar;
    // Object names are what QMainWindow::saveState() and restoreState() tell tool bars apart by,
    // so a changed name loses a saved position.
    m_formattingToolBar->setObjectName(QStringLiteral("FormattingToolBar"));
    m_iconToolBar = new QToolBar;
    m_iconToolBar->setObjectName(QStringLiteral("IconToolBar"));
    // The boxes are children of their tool bar and are freed with it, also when the destructor
    // deletes a tool bar the window never received.
    m_fontNameComboBox = new QFontComboBox(m_formattingToolBar);
    m_fontSizeComboBox = new QComboBox(m_formattingToolBar);
    m_alignmentActionGroup = new QActionGroup(this);
    m_indentActionGroup = new QActionGroup(this);
    m_textListActionGroup = new QActionGroup(this);
    m_fontColorComboBox = new QComboBox(m_formattingToolBar);
    m_iconGroupComboBox = new QComboBox(m_iconToolBar);
    m_iconSizeComboBox = new QComboBox(m_iconToolBar);

    // Entries stand in the order of these calls; initializeEditMenu() later puts separators in
    // front of some of them.
    m_undoAction = createAction(m_editMenu, icon("undo.png"), Linguist::tr("Undo"));
    m_redoAction = createAction(m_editMenu, icon("redo.png"), Linguist::tr("Redo"));
    m_cutAction = createAction(m_editMenu, icon("cut.png"), Linguist::tr("Cut"));
    m_copyAction = createAction(m_editMenu, icon("copy.png"), Linguist::tr("Copy"));
    m_pasteAction = createAction(m_editMenu, icon("clipboard_paste.png"), Linguist::tr("Paste"));
    m_selectAllAction = createAction(m_editMenu, Linguist::tr("SelectAll"));
    m_findAction = createAction(m_editMenu, icon("magnifying_glass.png"), Linguist::tr("Find"));
    m_replaceAction = createAction(m_editMenu, tr("Replace"));
    m_boldAction = createAction(m_formattingToolBar, icon("font_style_bold.png"), tr("Bold"));
    // setChecked() has no effect on an action that is not checkable, so this has to be set before
    // checkCharacterStyle() can show a style.
    m_boldAction->setCheckable(true);
    m_italicAction = createAction(m_formattingToolBar, icon("font_style_italics.png"), tr("Italic"));
    m_italicAction->setCheckable(true);
    m_underlineAction = createAction(m_formattingToolBar, icon("font_style_underline.png"), tr("Underline"));
    m_underlineAction->setCheckable(true);
    m_boldAction->setObjectName(QStringLiteral("Bold"));
    m_italicAction->setObjectName(QStringLiteral("Italic"));
    m_underlineAction->setObjectName(QStringLiteral("Underline"));
    m_alignLeftAction = createAction(m_alignmentActionGroup, icon("text_align_left.png"), tr("AlignLeft"));
    m_alignCenterAction
        = createAction(m_alignmentActionGroup, icon("text_align_center.png"), tr("AlignCenter"));
    m_alignRightAction = createAction(m_alignmentActionGroup, icon("text_align_right.png"), tr("AlignRight"));
    m_alignJustifyAction
        = createAction(m_alignmentActionGroup, icon("text_align_justified.png"), tr("AlignJustify"));
    // The group is exclusive, as action groups are by default: checking one alignment unchecks the
    // one before, which cursorPositionChanged() relies on.
    for (QAction* action : m_alignmentActionGroup->actions())
        action->setCheckable(true);
    m_increaseIndentAction
        = createAction(m_indentActionGroup, icon("indent_increase.png"), tr("IncreaseIndent"));
    m_decreaseIndentAction
        = createAction(m_indentActionGroup, icon("indent_decrease.png"), tr("DecreaseIndent"));
    // Increase and Decrease are commands to repeat, not a choice between two states.
    m_indentActionGroup->setExclusive(false);

    // The menus pop up as windows of their own; the window owns them so they go with it.
    m_insertMenu = new QMenu(tr("Insert"), this);
    m_formatMenu = new QMenu(tr("Format"), this);
    m_tableMenu = new QMenu(tr("Table"), this);
    // The action of each menu is kept because the initialise methods use it to move the menu along
    // the menu bar.
    m_insertMenuAction = menuBar()->addMenu(m_insertMenu);
    m_formatMenuAction = menuBar()->addMenu(m_formatMenu);
    m_tableMenuAction = menuBar()->addMenu(m_tableMenu);

    // These share their pictures and texts with the list group further down but are separate
    // actions: these are plain commands, while those are checkable and show the list style at the
    // cursor.
    m_insertTextListCircleAction
        = createAction(m_insertMenu, icon("list_style_bullets.png"), tr("TextListCircle"));
    m_insertTextListDiscAction
        = createAction(m_insertMenu, icon("dark_grey/list_style_bullets.png"), tr("TextListDisc"));
    m_insertTextListSquareAction
        = createAction(m_insertMenu, icon("blue_dark_grey/list_style_bullets.png"), tr("TextListSquare"));
    m_insertTextListDecimalAction
        = createAction(m_insertMenu, icon("list_style_numbered.png"), tr("TextListDecimal"));
    m_insertTextListUpperAlphaAction = createAction(
        m_insertMenu, icon("green_dark_grey/list_style_numbered.png"), tr("TextListUpperAlpha"));
    m_insertTextListLowerAlphaAction = createAction(
        m_insertMenu, icon("orange_dark_grey/list_style_numbered.png"), tr("TextListLowerAlpha"));
    m_insertTextListUpperRomanAction
        = createAction(m_insertMenu, icon("green_dark_grey/list_style_roman.png"), tr("TextListUpperRoman"));
    m_insertTextListLowerRomanAction
        = createAction(m_insertMenu, icon("orange_dark_grey/list_style_roman.png"), tr("TextListLowerRoman"));
    m_insertHorizontalRulerAction
        = createAction(m_insertMenu, icon("code_line.png"), tr("InsertHorizontalRuler"));
    m_insertTableAction = createAction(m_insertMenu, icon("table.png"), tr("InsertTable"));
    m_insertPictureAction = createAction(m_insertMenu, icon("photo_landscape.png"), tr("InsertPicture"));

    // Belongs to the same group as the styles, so that checking it clears the style last shown
    // when the cursor leaves a list.
    m_noTextListAction = createAction(m_textListActionGroup, icon("text.png"), tr("NoTextList"));
    m_textListCircleAction
        = createAction(m_textListActionGroup, icon("list_style_bullets.png"), tr("TextListCircle"));
    m_textListDiscAction
        = createAction(m_textListActionGroup, icon("dark_grey/list_style_bullets.png"), tr("TextListDisc"));
    m_textListSquareAction = createAction(
        m_textListActionGroup, icon("blue_dark_grey/list_style_bullets.png"), tr("TextListSquare"));
    m_textListDecimalAction
        = createAction(m_textListActionGroup, icon("list_style_numbered.png"), tr("TextListDecimal"));
    m_textListUpperAlphaAction = createAction(
        m_textListActionGroup, icon("green_dark_grey/list_style_numbered.png"), tr("TextListUpperAlpha"));
    m_textListLowerAlphaAction = createAction(
        m_textListActionGroup, icon("orange_dark_grey/list_style_numbered.png"), tr("TextListLowerAlpha"));
    m_textListUpperRomanAction = createAction(
        m_textListActionGroup, icon("green_dark_grey/list_style_roman.png"), tr("TextListUpperRoman"));
    m_textListLowerRomanAction = createAction(
        m_textListActionGroup, icon("orange_dark_grey/list_style_roman.png"), tr("TextListLowerRoman"));
    for (QAction* action : m_textListActionGroup->actions())
        action->setCheckable(true);

    m_insertRowsAction = createAction(m_tableMenu, icon("table_selection_row.png"), tr("InsertRows"));
    m_insertColumnsAction
        = createAction(m_tableMenu, icon("table_selection_column.png"), tr("InsertColumns"));
    m_setColumnWidthAction = createAction(m_tableMenu, tr("SetColumnWidth"));
    m_deleteRowsAction = createAction(m_tableMenu, tr("DeleteRows"));
    m_deleteColumnsAction = createAction(m_tableMenu, tr("DeleteColumns"));

    m_saveAction = createAction(m_fileMenu, icon("floppy_disk.png"), tr("Save"));
    m_closeAction = createAction(m_fileMenu, Linguist::tr("Close"));
    m_exportToTextFileAction = createAction(m_fileMenu, tr("ExportToTextFile"));
    m_exportToPdfFileAction = createAction(m_fileMenu, tr("ExportToPdfFile"));
    m_printAction = createAction(m_fileMenu, icon("printer.png"), tr("Print"));
    m_printPreviewAction = createAction(m_fileMenu, tr("PrintPreview"));
    m_checkSpellingAction = createAction(m_toolsMenu, icon("spellcheck.png"), tr("CheckSpelling"));
    m_aboutAction = createAction(m_helpMenu, Linguist::tr("AboutQELT"));

    m_iconSelectionToolButton = new QToolButton(m_iconToolBar);
    m_iconSelectionToolButton->setObjectName(QStringLiteral("IconSelectionToolButton"));
    for (int index = 0; index < IconMemorySize; ++index) {
        // The object name counts from 0 and the name shown to the user from 1: the first button is
        // IconMemoryToolButton0 but is numbered 1 on screen.
        m_iconMemoryToolButtons[index] = new QToolButton(m_iconToolBar);
        m_iconMemoryToolButtons[index]->setObjectName(QStringLiteral("IconMemoryToolButton%1").arg(index));
        // Empty until an icon is inserted; then named after the icon it keeps.
        accessibility::nameIconButton(m_iconMemoryToolButtons[index], tr("IconMemory").arg(index + 1));
    }

    // The keys a user of any editor presses first. Undo and Redo act as the text edit gives them
    // while it has the focus, which takes their keys before the window does. Bold, Italic and
    // Underline toggle as their buttons do, and their menu items show the keys.
    const std::pair<QAction*, QKeySequence::StandardKey> standardKeys[] = {{m_saveAction, QKeySequence::Save},
        {m_closeAction, QKeySequence::Close}, {m_printAction, QKeySequence::Print},
        {m_findAction, QKeySequence::Find}, {m_undoAction, QKeySequence::Undo},
        {m_redoAction, QKeySequence::Redo}, {m_boldAction, QKeySequence::Bold},
        {m_italicAction, QKeySequence::Italic}, {m_underlineAction, QKeySequence::Underline}};
    // Cut, Copy and Paste are not in the list, because the editor's keyPressEvent() handles their
    // keys itself and checks these actions there.
    for (const auto& [action, key] : standardKeys)
        setStandardKey(action, key);

    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);

    // Named as the windows name their other actions, so that each is found by its name.
    const std::pair<QAction*, const char*> names[]
        = {{m_cutAction, "Cut"}, {m_copyAction, "Copy"}, {m_insertRowsAction, "InsertRows"},
            {m_insertColumnsAction, "InsertColumns"}, {m_setColumnWidthAction, "SetColumnWidth"},
            {m_deleteRowsAction, "DeleteRows"}, {m_deleteColumnsAction, "DeleteColumns"}};
    // Object names stay the same in every language, unlike the translated texts, so a lookup by
    // name does not depend on the locale.
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));

    // What an action acts on is its group's state; what the window permits is the action's own
    // (setEnabled, by the descriptor and the pane in use). An action is on only while both hold,
    // so neither has to know the other.
    m_cutAvailable = actionavailability::group(this, {m_cutAction});
    // Cut and Copy have a group each because they are switched separately, by setCutAvailable()
    // and by setCopySource().
    m_copyAvailable = actionavailability::group(this, {m_copyAction});
    // One group is enough for the five table actions, which share a single condition: that the
    // cursor is in a table.
    m_tableAvailable = actionavailability::group(this,
        {m_insertRowsAction, m_insertColumnsAction, m_setColumnWidthAction, m_deleteRowsAction,
            m_deleteColumnsAction});
    // The rows and columns of a table are edited where tables may be: with Insert Table.
    connect(
        m_insertTableAction, &QAction::enabledChanged, this, &AbstractTextEditorView::setTableActionsEnabled);
}

// Runs before the base class deletes the window's children, so the parents can still be asked for.
// A tool bar that has the window as parent is freed there and must not be deleted here too.
AbstractTextEditorView::~AbstractTextEditorView()
{
    // A tool bar the window never took over is still ours to free.
    if (!m_formattingToolBar->parent())
        delete m_formattingToolBar;
    if (!m_iconToolBar->parent())
        delete m_iconToolBar;
}

// The five getters lend out the actions for the editor's context menu and its permission checks.
// The Edit menu keeps ownership, so a caller must not delete them.
QAction* AbstractTextEditorView::getUndoAction() const
{
    return m_undoAction;
}

QAction* AbstractTextEditorView::getRedoAction() const
{
    return m_redoAction;
}

QAction* AbstractTextEditorView::getCutAction() const
{
    return m_cutAction;
}

QAction* AbstractTextEditorView::getCopyAction() const
{
    return m_copyAction;
}

QAction* AbstractTextEditorView::getPasteAction() const
{
    return m_pasteAction;
}

void AbstractTextEditorView::initializeFileMenu()
{
    // Shows the picture even where the platform or the application leaves icons out of menus.
    m_saveAction->setIconVisibleInMenu(true);
    m_printAction->setIconVisibleInMenu(true);
    // Each separator goes in front of the action named. With the entries in the order the
    // constructor made them, the groups are Save, then Close, then the two exports, then Print
    // with Print Preview.
    m_fileMenu->insertSeparator(m_exportToTextFileAction);
    m_fileMenu->insertSeparator(m_printAction);
    m_fileMenu->insertSeparator(m_closeAction);
    m_saveAction->setStatusTip(tr("SaveStatusTip"));
    m_exportToTextFileAction->setStatusTip(tr("ExportToTextFileStatusTip"));
    m_exportToPdfFileAction->setStatusTip(tr("ExportToPdfFileStatusTip"));
    m_printAction->setStatusTip(tr("PrintStatusTip"));
    m_printPreviewAction->setStatusTip(tr("PrintPreviewStatusTip"));
    m_closeAction->setStatusTip(tr("CloseStatusTip"));
}

void AbstractTextEditorView::initializeEditMenu()
{
    for (QAction* action :
        {m_undoAction, m_redoAction, m_cutAction, m_copyAction, m_pasteAction, m_findAction})
        action->setIconVisibleInMenu(true);
    // Divides the entries into Undo and Redo, then the clipboard actions, then Select All, then
    // Find and Replace.
    m_editMenu->insertSeparator(m_cutAction);
    m_editMenu->insertSeparator(m_selectAllAction);
    m_editMenu->insertSeparator(m_findAction);
    m_undoAction->setStatusTip(tr("UndoStatusTip"));
    m_redoAction->setStatusTip(tr("RedoStatusTip"));
    m_cutAction->setStatusTip(tr("CutStatusTip"));
    m_copyAction->setStatusTip(tr("CopyStatusTip"));
    m_pasteAction->setStatusTip(tr("PasteStatusTip"));
    m_selectAllAction->setStatusTip(tr("SelectAllStatusTip"));
    m_findAction->setStatusTip(tr("FindStatusTip"));
    m_replaceAction->setStatusTip(tr("ReplaceStatusTip"));
}

void AbstractTextEditorView::initializeViewMenu()
{ }

// Has to run before the Insert and Format menus are initialised, because both are placed in front
// of Table. Were Table moved to its place after them, they would be left behind at the end of the
// menu bar.
void AbstractTextEditorView::initializeTableMenu()
{
    // Inserting an action the bar already has moves it. The constructor appended this menu after
    // Tools; here it goes in front.
    menuBar()->insertAction(m_toolsMenuAction, m_tableMenuAction);
    m_tableMenu->insertSeparator(m_deleteRowsAction);
}

void AbstractTextEditorView::initializeInsertMenu()
{
    // Run before initializeFormatMenu(), this gives the order Insert, Format, Table, since each
    // menu goes directly in front of Table; the other way round, Format would come before Insert.
    menuBar()->insertAction(m_tableMenuAction, m_insertMenuAction);
    m_insertMenu->insertSeparator(m_insertHorizontalRulerAction);
}

void AbstractTextEditorView::initializeFormatMenu()
{
    menuBar()->insertAction(m_tableMenuAction, m_formatMenuAction);
    // Exactly one entry of the group shows as checked, with No Text List standing for a paragraph
    // outside any list.
    m_textListActionGroup->setExclusive(true);
    for (QAction* action : m_textListActionGroup->actions())
        action->setCheckable(true);
    // These are the same action objects that the formatting tool bar shows, so a check mark or a
    // disabled state appears in both places without further code.
    m_formatMenu->addAction(m_boldAction);
    m_formatMenu->addAction(m_italicAction);
    m_formatMenu->addAction(m_underlineAction);
    m_formatMenu->addSeparator();
    m_formatMenu->addActions(m_alignmentActionGroup->actions());
    m_formatMenu->addSeparator();
    m_formatMenu->addAction(m_noTextListAction);
    m_formatMenu->addSeparator();
    // Listed by name rather than taken from the group, because the group also holds No Text List,
    // which has its own section above.
    m_formatMenu->addActions({m_textListCircleAction, m_textListDiscAction, m_textListSquareAction,
        m_textListDecimalAction, m_textListUpperAlphaAction, m_textListLowerAlphaAction,
        m_textListUpperRomanAction, m_textListLowerRomanAction});
}

void AbstractTextEditorView::initializeToolsMenu()
{
    m_checkSpellingAction->setIconVisibleInMenu(true);
    m_checkSpellingAction->setStatusTip(tr("CheckSpellingStatusTip"));
}

void AbstractTextEditorView::initializeStandardToolBar()
{
    // The base class sets up the bar first, and the editor's actions are appended after that.
    AbstractViewWindow::initializeStandardToolBar();
    m_saveAction->setToolTip(tr("SaveToolTip"));
    m_printAction->setToolTip(tr("PrintToolTip"));
    m_undoAction->setToolTip(tr("UndoToolTip"));
    m_redoAction->setToolTip(tr("RedoToolTip"));
    m_cutAction->setToolTip(tr("CutToolTip"));
    m_copyAction->setToolTip(tr("CopyToolTip"));
    m_pasteAction->setToolTip(tr("PasteToolTip"));
    accessibility::setToggledTitle(
        m_standardToolBar, m_standardToolBar->toggleViewAction(), Linguist::tr("StandardToolbar"));
    // The tool bar shares these actions with the menus and does not own them; setActionsEnabled()
    // therefore switches the button and the menu entry together.
    m_standardToolBar->addAction(m_saveAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_printAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_undoAction);
    m_standardToolBar->addAction(m_redoAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_cutAction);
    m_standardToolBar->addAction(m_copyAction);
    m_standardToolBar->addAction(m_pasteAction);
}

// Fills the boxes and arranges the bar before anything can react to it: the alignment group is
// connected and the bar given to the window as the last steps.
void AbstractTextEditorView::initializeFormattingToolBar()
{
    // Made just to learn the font a document starts with, so that the boxes show it before the
    // cursor has reported any format.
    const TextDocument textDocument;
    const QFont defaultFont = textDocument.defaultFont();
    const QString defaultPointSize = QString::number(defaultFont.pointSize());

    m_boldAction->setCheckable(true);
    m_italicAction->setCheckable(true);
    m_underlineAction->setCheckable(true);
    for (QAction* action : m_alignmentActionGroup->actions())
        action->setCheckable(true);
    m_boldAction->setToolTip(tr("FormatBoldToolTip"));
    m_boldAction->setStatusTip(tr("FormatBoldStatusTip"));
    m_italicAction->setToolTip(tr("FormatItalicToolTip"));
    m_italicAction->setStatusTip(tr("FormatItalicStatusTip"));
    m_underlineAction->setToolTip(tr("FormatUnderlineToolTip"));
    m_underlineAction->setStatusTip(tr("FormatUnderlineStatusTip"));
    m_alignLeftAction->setToolTip(tr("FormatAlignLeftToolTip"));
    m_alignLeftAction->setStatusTip(tr("FormatAlignLeftStatusTip"));
    m_alignCenterAction->setToolTip(tr("FormatAlignCenterToolTip"));
    m_alignCenterAction->setStatusTip(tr("FormatAlignCenterStatusTip"));
    m_alignRightAction->setToolTip(tr("FormatAlignRightToolTip"));
    m_alignRightAction->setStatusTip(tr("FormatAlignRightStatusTip"));
    m_alignJustifyAction->setToolTip(tr("FormatAlignJustifyToolTip"));
    m_alignJustifyAction->setStatusTip(tr("FormatAlignJustifyStatusTip"));

    // Asking for both kinds leaves out no family for its spacing; the writing system set next
    // limits the list to fonts with Latin letters.
    m_fontNameComboBox->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ProportionalFonts);
    m_fontNameComboBox->setWritingSystem(QFontDatabase::Latin);
    m_fontNameComboBox->setToolTip(tr("FontNameToolTip"));
    m_fontNameComboBox->setObjectName(QStringLiteral("FontName"));
    // As the box cannot be typed into, the name it gives is one from its list.
    m_fontNameComboBox->setEditable(false);
    m_fontNameComboBox->setCurrentFont(defaultFont);

    m_fontColorComboBox->setToolTip(tr("FontColorToolTip"));
    m_fontColorComboBox->setObjectName(QStringLiteral("FontColor"));
    m_fontColorComboBox->setEditable(false);

    const QList<int> sizes = QFontDatabase::standardSizes();
    // The list has to be filled before the default size is looked up below.
    for (int size : sizes)
        m_fontSizeComboBox->addItem(QString::number(size));
    m_fontSizeComboBox->setToolTip(tr("FontSizeToolTip"));
    m_fontSizeComboBox->setObjectName(QStringLiteral("FontSize"));
    m_fontSizeComboBox->setEditable(false);
    // findText() gives -1 for a size that is not among the standard ones, and index -1 leaves the
    // box blank: 12 is found, 13 is not.
    m_fontSizeComboBox->setCurrentIndex(
        m_fontSizeComboBox->findText(defaultPointSize, Qt::MatchExactly | Qt::MatchCaseSensitive));

    const QSize swatchSize = m_fontColorComboBox->iconSize();
    for (const char* name : FontColorNames) {
        const QString colorName = QString::fromLatin1(name);
        QPixmap swatch(swatchSize);
        swatch.fill(QColor::fromString(colorName));
        // The text of the entry doubles as its value: cursorPositionChanged() turns it back into a
        // colour to find the matching entry, so it must stay a name that QColor can read.
        m_fontColorComboBox->addItem(QIcon(swatch), colorName);
    }

    accessibility::setToggledTitle(
        m_formattingToolBar, m_formattingToolBar->toggleViewAction(), tr("FormattingToolbar"));
    m_formattingToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_formattingToolBar->addWidget(m_fontNameComboBox);
    m_formattingToolBar->addWidget(m_fontSizeComboBox);
    m_formattingToolBar->addSeparator();
    m_formattingToolBar->addActions(m_alignmentActionGroup->actions());
    m_formattingToolBar->addSeparator();
    m_indentActionGroup->setExclusive(false);
    m_formattingToolBar->addActions(m_indentActionGroup->actions());
    m_formattingToolBar->addSeparator();
    m_formattingToolBar->addWidget(m_fontColorComboBox);

    // The group reports triggered() when the user picks an action, not when setChecked() is
    // called. Showing the alignment at the cursor therefore does not set it again.
    connect(m_alignmentActionGroup, &QActionGroup::triggered, this, &AbstractTextEditorView::formatAlignment);
    // Makes the window the parent of the tool bar. From here on setToolBarVisible() acts on it and
    // the destructor leaves it alone.
    addToolBar(Qt::TopToolBarArea, m_formattingToolBar);
}

void AbstractTextEditorView::initializeIconToolBar()
{
    m_iconGroupComboBox->setToolTip(tr("IconGroup"));
    m_iconSizeComboBox->setToolTip(tr("IconSize"));
    m_iconSelectionToolButton->setToolTip(tr("IconSelection"));
    // Splits the button in two: the arrow opens the menu to choose an icon, and the face inserts
    // the one chosen. Hence the two connections below, triggered() for the choice and clicked()
    // for the insertion.
    m_iconSelectionToolButton->setPopupMode(QToolButton::MenuButtonPopup);

    m_iconToolBar->addWidget(m_iconGroupComboBox);
    m_iconToolBar->addSeparator();
    m_iconToolBar->addWidget(m_iconSizeComboBox);
    m_iconToolBar->addSeparator();
    m_iconToolBar->addWidget(m_iconSelectionToolButton);
    m_iconToolBar->addSeparator();
    for (QToolButton* button : m_iconMemoryToolButtons)
        m_iconToolBar->addWidget(button);
    m_iconToolBar->addSeparator();

    accessibility::setToggledTitle(m_iconToolBar, m_iconToolBar->toggleViewAction(), tr("IconToolbar"));
    m_iconToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    // Puts the icon tool bar on a row of its own instead of beside the bars added before it.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_iconToolBar);

    content::icons::InitIconGroupComboBox(m_iconGroupComboBox);
    // The size box and the selection both start with the Action group, the selection at 24 pixels,
    // which is also the size iconGroupChanged() goes back to.
    content::icons::InitIconSizeComboBox(m_iconSizeComboBox, content::icons::Action);
    content::icons::InitIconSelectionToolButton(
        m_iconSelectionToolButton, content::icons::Action, content::icons::Size24px);

    // activated() is sent for a choice by the user and not for changes made in code, so setting up
    // the size box in iconGroupChanged() does not call iconSizeChanged().
    connect(m_iconGroupComboBox, &QComboBox::activated, this, &AbstractTextEditorView::iconGroupChanged);
    connect(m_iconSizeComboBox, &QComboBox::activated, this, &AbstractTextEditorView::iconSizeChanged);
    connect(m_iconSelectionToolButton, &QToolButton::triggered, this,
        &AbstractTextEditorView::iconSelectionTriggered);
    connect(m_iconSelectionToolButton, &QToolButton::clicked, this,
        &AbstractTextEditorView::iconSelectionClicked);
    // Each memory button holds its icon as default action, so a click arrives as triggered() with
    // that action. An empty button has none and sends nothing.
    for (QToolButton* button : m_iconMemoryToolButtons)
        connect(
            button, &QToolButton::triggered, this, &AbstractTextEditorView::iconMemoryToolButtonTriggered);
}

// Enables and shows the bars in one go, or disables and hides them; toolbars() changes just
// whether they are visible.
void AbstractTextEditorView::setToolBarsEnabled(bool enabled)
{
    for (QToolBar* toolBar : {m_standardToolBar, m_formattingToolBar, m_iconToolBar}) {
        toolBar->setEnabled(enabled);
        setToolBarVisible(toolBar, enabled);
    }
}

// Sets the permission for the editing commands as a whole. Close and About are left out as well,
// so a window with everything else off can still be closed.
void AbstractTextEditorView::setActionsEnabled(bool enabled)
{
    // Save is not among them: the window's gate alone switches it (AbstractMainWindow::writes).
    const QList<QAction*> actions {m_exportToTextFileAction, m_exportToPdfFileAction, m_printAction,
        m_printPreviewAction, m_undoAction, m_redoAction, m_cutAction, m_copyAction, m_pasteAction,
        m_selectAllAction, m_findAction, m_replaceAction, m_insertHorizontalRulerAction,
        m_insertPictureAction, m_insertTableAction, m_insertTextListCircleAction, m_insertTextListDiscAction,
        m_insertTextListSquareAction, m_insertTextListDecimalAction, m_insertTextListUpperAlphaAction,
        m_insertTextListLowerAlphaAction, m_insertTextListUpperRomanAction, m_insertTextListLowerRomanAction,
        m_boldAction, m_italicAction, m_underlineAction, m_alignLeftAction, m_alignCenterAction,
        m_alignRightAction, m_alignJustifyAction, m_noTextListAction, m_textListCircleAction,
        m_textListDiscAction, m_textListSquareAction, m_textListDecimalAction, m_textListUpperAlphaAction,
        m_textListLowerAlphaAction, m_textListUpperRomanAction, m_textListLowerRomanAction};
    // For Cut and Copy, true is merely the permission: while there is nothing to cut or copy,
    // their groups keep them off.
    for (QAction* action : actions)
        action->setEnabled(enabled);
    // Insert Table also passes its state on through enabledChanged(), but that signal is sent on a
    // change alone. The direct call covers the case where Insert Table already had the wanted
    // state.
    setTableActionsEnabled(enabled);
    m_checkSpellingAction->setEnabled(enabled);
    setBoxesEnabled(enabled);
    setIconMemoryToolButtonsEnabled(enabled);
}

void AbstractTextEditorView::setIconMemoryToolButtonsEnabled(bool enabled)
{
    for (QToolButton* button : m_iconMemoryToolButtons)
        button->setEnabled(enabled);
}

// Recognises the picked action by its pointer and sends the matching flag. The flags are the ones
// cursorPositionChanged() tests to check the action again, so the two chains have to stay in step.
void AbstractTextEditorView::formatAlignment(QAction* action)
{
    if (action == m_alignLeftAction)
        emit setAlignment(Qt::AlignLeft);
    else if (action == m_alignCenterAction)
        emit setAlignment(Qt::AlignHCenter);
    else if (action == m_alignRightAction)
        emit setAlignment(Qt::AlignRight);
    else if (action == m_alignJustifyAction)
        emit setAlignment(Qt::AlignJustify);
}

// Updates the three style buttons when the format changes, without touching the boxes, the
// alignment or the list style; those follow in cursorPositionChanged().
void AbstractTextEditorView::currentCharFormatChanged(QTextCharFormat textCharFormat)
{
    checkCharacterStyle(textCharFormat.font());
}

// Shows the state at the cursor in the boxes, the style and alignment buttons, the table actions
// and the list group. It reads the text and does not change it, and the order matters at the end,
// where a paragraph outside any list returns early.
void AbstractTextEditorView::cursorPositionChanged(QTextCursor textCursor)
{
    const QTextCharFormat charFormat = textCursor.charFormat();
    // Properties the text does not set come from the document's default font.
    QFont font = charFormat.font();
    if (const QTextDocument* document = textCursor.document())
        font = font.resolve(document->defaultFont());
    const Qt::Alignment alignment = textCursor.blockFormat().alignment();
    // Text without a colour of its own has an empty brush, whose colour is black, so the box shows
    // Black for it.
    const QColor color = charFormat.foreground().color();

    {
        // Showing the text's format must not apply it again: the boxes drive the editor only
        // when the user picks an entry.
        const QSignalBlocker nameBlocker(m_fontNameComboBox);
        // The blockers last until the end of this inner block, after which the boxes send their
        // signals again.
        const QSignalBlocker sizeBlocker(m_fontSizeComboBox);
        const QSignalBlocker colorBlocker(m_fontColorComboBox);

        m_fontNameComboBox->setCurrentFont(font);
        // A size missing from the box leaves it blank, and so does a font sized in pixels, for
        // which pointSize() is -1.
        m_fontSizeComboBox->setCurrentIndex(m_fontSizeComboBox->findText(
            QString::number(font.pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
        for (int index = 0; index < m_fontColorComboBox->count(); ++index) {
            // Compares colours, not names: text coloured #8b0000 selects "Dark Red", because that
            // name reads as the same value.
            if (QColor::fromString(m_fontColorComboBox->itemText(index)) == color) {
                m_fontColorComboBox->setCurrentIndex(index);
                break;
            }
        }
    }

    // Uses the font with the document's defaults filled in, so a style that comes from the default
    // font is shown as well.
    checkCharacterStyle(font);

    // A paragraph with no alignment set reports AlignLeft, so Left is checked for it. Checking one
    // action is enough, since the exclusive group unchecks the other.
    if (alignment & Qt::AlignLeft)
        m_alignLeftAction->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        m_alignCenterAction->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_alignRightAction->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        m_alignJustifyAction->setChecked(true);

    // The row and column actions edit the table at the cursor; whether tables may be edited at
    // all is their own state, which follows Insert Table (a read-only text lets the cursor into
    // a table too).
    m_tableAvailable->setEnabled(textCursor.currentTable() != nullptr);

    // Null outside a list. The return below ends the method there, so anything needed for every
    // cursor position belongs above this point.
    const QTextList* list = textCursor.currentList();
    if (!list) {
        m_noTextListAction->setChecked(true);
        return;
    }
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        m_textListDiscAction->setChecked(true);
        break;
    case QTextListFormat::ListCircle:
        m_textListCircleAction->setChecked(true);
        break;
    case QTextListFormat::ListSquare:
        m_textListSquareAction->setChecked(true);
        break;
    case QTextListFormat::ListDecimal:
        m_textListDecimalAction->setChecked(true);
        break;
    case QTextListFormat::ListLowerAlpha:
        m_textListLowerAlphaAction->setChecked(true);
        break;
    case QTextListFormat::ListUpperAlpha:
        m_textListUpperAlphaAction->setChecked(true);
        break;
    case QTextListFormat::ListLowerRoman:
        m_textListLowerRomanAction->setChecked(true);
        break;
    case QTextListFormat::ListUpperRoman:
        m_textListUpperRomanAction->setChecked(true);
        break;
    // A list whose format names no style is shown like a paragraph without a list.
    case QTextListFormat::ListStyleUndefined:
        m_noTextListAction->setChecked(true);
        break;
    default:
        break;
    }
}

void AbstractTextEditorView::iconGroupChanged(int index)
{
    const int group = m_iconGroupComboBox->itemData(index, Qt::UserRole).toInt();
    // Groups are numbered from 0 up to Toggle; the cast below relies on this check.
    if (group < 0 || group > content::icons::Toggle)
        return;
    const auto iconGroup = static_cast<content::icons::Group>(group);
    // The size box is set up for the new group, and the icons on offer go back to 24 pixels
    // whatever size was chosen before.
    content::icons::InitIconSizeComboBox(m_iconSizeComboBox, iconGroup);
    content::icons::InitIconSelectionToolButton(
        m_iconSelectionToolButton, iconGroup, content::icons::Size24px);
}

void AbstractTextEditorView::iconSizeChanged(int index)
{
    const QVariant sizeData = m_iconSizeComboBox->itemData(index, Qt::UserRole);
    const QVariant groupData = m_iconGroupComboBox->currentData(Qt::UserRole);
    // Both values are checked before toInt(), which would read a missing one as 0, and 0 is a
    // valid group.
    if (!sizeData.isValid() || !groupData.isValid())
        return;
    const int size = sizeData.toInt();
    const int group = groupData.toInt();
    // A pair outside the catalogue changes nothing.
    if (!content::icons::HasSize(group, size))
        return;
    content::icons::InitIconSelectionToolButton(m_iconSelectionToolButton,
        static_cast<content::icons::Group>(group), static_cast<content::icons::Size>(size));
}

// Choosing an icon from the menu makes it the face of the button without inserting it; the
// insertion follows with a click on the face, in iconSelectionClicked().
void AbstractTextEditorView::iconSelectionTriggered(QAction* action)
{
    if (action)
        m_iconSelectionToolButton->setDefaultAction(action);
}

// Inserts the icon shown on the button and keeps it on a memory button for quick reuse, unless one
// of them already has it. The path stored in the action's data identifies an icon here.
void AbstractTextEditorView::iconSelectionClicked(bool)
{
    QAction* selected = m_iconSelectionToolButton->defaultAction();
    if (!selected)
        return;
    const QString path = selected->data().toString();
    // Sent before the memory is searched, because the search returns early for an icon already
    // kept, and that icon has to be inserted too.
    emit insertIcon(path);

    for (QToolButton* button : m_iconMemoryToolButtons) {
        // Null for a memory button that has not been filled yet.
        const QAction* kept = button->defaultAction();
        if (kept && kept->data().toString() == path)
            return;
    }
    // The buttons are filled in turn. Once all are in use the remainder starts again at 0, so with
    // the counter at IconMemorySize the first button, which holds the oldest icon, is replaced.
    QToolButton* slot = m_iconMemoryToolButtons[m_iconMemoryCounter % IconMemorySize];
    // The action being replaced was created below for this button alone, so it can be deleted; for
    // an empty button the pointer is null and nothing happens.
    delete slot->defaultAction();
    // A new action rather than the selected one itself: the memory deletes its actions when it
    // replaces them, and that must not remove an icon from the selection menu.
    auto* action = new QAction(selected->icon(), selected->text(), this);
    action->setData(path);
    slot->setDefaultAction(action);
    // Comes after setDefaultAction(), which copies the text and tool tip of the action to the
    // button. A path ending in photo_landscape.png gives the name "photo landscape".
    accessibility::nameIconButton(
        slot, QFileInfo(path).baseName().replace(QLatin1Char('_'), QLatin1Char(' ')));
    // Advances just when a button was filled, so inserting the same icon repeatedly does not push
    // the others out.
    ++m_iconMemoryCounter;
}

// Inserts the kept icon again without changing the memory: the counter and the order of the
// buttons stay as they are.
void AbstractTextEditorView::iconMemoryToolButtonTriggered(QAction* action)
{
    if (!action)
        return;
    const QVariant data = action->data();
    if (data.canConvert<QString>())
        emit insertIcon(data.toString());
}

// Shows or hides the three bars together and leaves their enabled state as it is.
void AbstractTextEditorView::toolbars(bool checked)
{
    for (QToolBar* toolBar : {m_standardToolBar, m_formattingToolBar, m_iconToolBar})
        setToolBarVisible(toolBar, checked);
}

void AbstractTextEditorView::setToolBarVisible(QToolBar* toolBar, bool visible)
{
    // A tool bar not yet added to the window would show as a window of its own.
    if (toolBar->parent())
        toolBar->setVisible(visible);
}

// The boxes are widgets without an action of their own here, so setActionsEnabled() has to switch
// them separately from its list.
void AbstractTextEditorView::setBoxesEnabled(bool enabled)
{
    m_fontNameComboBox->setEnabled(enabled);
    m_fontColorComboBox->setEnabled(enabled);
    m_fontSizeComboBox->setEnabled(enabled);
    m_iconGroupComboBox->setEnabled(enabled);
    m_iconSizeComboBox->setEnabled(enabled);
    m_iconSelectionToolButton->setEnabled(enabled);
}

// Sets the permission alone. With true and the cursor outside a table the actions stay off,
// because their group is disabled; they come on once cursorPositionChanged() finds a table.
void AbstractTextEditorView::setTableActionsEnabled(bool enabled)
{
    m_insertRowsAction->setEnabled(enabled);
    m_insertColumnsAction->setEnabled(enabled);
    m_setColumnWidthAction->setEnabled(enabled);
    m_deleteRowsAction->setEnabled(enabled);
    m_deleteColumnsAction->setEnabled(enabled);
}

// Says whether there is something to cut. Cut comes on only if setActionsEnabled() or another
// holder of the permission allows it as well.
void AbstractTextEditorView::setCutAvailable(bool available)
{
    m_cutAvailable->setEnabled(available);
}

// Makes Copy follow the selection of one pane at a time. With a null pane Copy is off until
// another source is set.
void AbstractTextEditorView::setCopySource(AbstractTextReader* pane)
{
    // Without this return, setting the same pane again would needlessly drop and remake its
    // connection.
    if (m_copySource == pane)
        return;
    // The former pane must no longer switch Copy, or a selection made there would enable it for a
    // pane that has none.
    if (m_copySource)
        disconnect(m_copySource, &QTextEdit::copyAvailable, m_copyAvailable, &QActionGroup::setEnabled);
    m_copySource = pane;
    // The signal reports changes alone, so the pane's present state is read once here.
    m_copyAvailable->setEnabled(pane && pane->getCopyAvailable());
    if (pane)
        connect(pane, &QTextEdit::copyAvailable, m_copyAvailable, &QActionGroup::setEnabled);
}

void AbstractTextEditorView::checkCharacterStyle(const QFont& font)
{
    // Medium is 500, so weights such as 600 and 700 count as bold while 400 and 500 do not;
    // formatBold() in the editor writes 700 and 400, which fall on either side.
    m_boldAction->setChecked(font.weight() > QFont::Medium);
    // An oblique font counts as italic too.
    m_italicAction->setChecked(font.style() != QFont::StyleNormal);
    m_underlineAction->setChecked(font.underline());
}
