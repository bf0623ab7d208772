/*
 * Lets the user walk through folders and gather documents from them into a list of selected ones.
 * Three lists work together: the folders below the open one, the documents on offer and the
 * documents selected. selectFolder lists subfolders and empties the offer, while includeFolder
 * asks for a folder's documents and offers those that are in neither document list. Opened folders
 * go into a back history, from which undoSelectFolder moves them to a forward history. Exclusions
 * must be added before init(), which starts at the home folder.
 */
#include "selectdocumentswidget.h"

#include "gui/window/directexchange.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "gui/window/panenotice.h"

#include "core/lib/registry.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

const AbstractSelectionWidget::Traits documentPicker {"foldersListWidget", "unselectedDocumentsListWidget",
    "selectedDocumentsListWidget",
    {":icons/32x32/folder_right.png", ":icons/32x32/folders_right.png", ":icons/32x32/document_empty_add.png",
        ":icons/32x32/documents_empty_add.png", ":icons/32x32/document_empty_delete.png",
        ":icons/32x32/documents_empty_delete.png"},
    AbstractSelectionWidget::AfterInclude::AnnounceWhatIsOffered};

QToolButton* newToolButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    return button;
}

// An empty widget as high as the one it follows, to give a heading row the height of the
// navigation row beside it. It is no control, so the keyboard and a screen reader pass it by.
class HeightOf : public QWidget
{
public:
    HeightOf(const QWidget* model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
    { }

    // The width of 0 asks for no room beside the label. The height is read from the model at each
    // call instead of being stored, so a changed font or style is taken into account.
    QSize sizeHint() const override { return QSize(0, m_model->sizeHint().height()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // Not owned, and must live as long as this widget is laid out; here it is the home button, a
    // child of the same parent.
    const QWidget* m_model;
};

void addStretches(QHBoxLayout* row, int count)
{
    for (int i = 0; i < count; ++i)
        row->addStretch();
}

// A label, its row as high as the navigation button given.
QHBoxLayout* headingRow(QLabel* label, const QWidget* navigation, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(new HeightOf(navigation, parent));
    return row;
}

} // namespace

// The order of the steps matters: the lists must exist before m_lists is given them, and the
// buttons and labels before they are laid out.
SelectDocumentsWidget::SelectDocumentsWidget(QWidget* parent)
    : AbstractSelectionWidget(documentPicker, parent)
    , modeNoFolders(sourceMode(SourceFirst))
    , modeFoldersListed(sourceMode(SourceSecond))
    , modeNoFolderHighlighted(sourceMode(SourceNoneHighlighted))
    , modeFolderHighlighted(sourceMode(SourceHighlighted))
    , modeFoldersIncluded(sourceMode(SourceIncluded))
    , modeAllFoldersIncluded(sourceMode(SourceAllIncluded))
    , m_userId(DbId::m_NullId)
{
    // The focus chain runs through the lists, the navigation buttons, then the push buttons.
    createLists();
    // Qt's default tab order follows the order in which widgets are created, so moving these three
    // lines changes the path of the Tab key.
    m_backToolButton = newToolButton(QStringLiteral("backToolButton"), this);
    m_homeToolButton = newToolButton(QStringLiteral("homeToolButton"), this);
    m_forwardToolButton = newToolButton(QStringLiteral("forwardToolButton"), this);
    createButtonsAndLabels(tr("UnselectedDocuments"), tr("SelectedDocuments"));
    // The two methods passed here put a document into the selected and the unselected list, so a
    // document moved between the lists gets its row in the same way as one that was just listed.
    m_lists = listselection::newTransferLists(this, m_unselectedList, m_selectedList, DocumentRole,
        &SelectDocumentsWidget::addDocument, &SelectDocumentsWidget::includeDocument);

    // Connected before startModes, so that a mode entered from there on reaches the handlers.
    connect(m_mode, &Mode::enterMode, this, &SelectDocumentsWidget::enterMode);
    connect(m_mode, &Mode::leaveMode, this, &SelectDocumentsWidget::leaveMode);
    // The rows in which this table differs from the user picker's: listing folders disables the
    // moves, and a highlight enables only the move of the highlighted documents.
    startModes({
        {modeNoFolders, Include | IncludeAll, "enabled", false},
        {modeFoldersListed, IncludeAll, "enabled", true},
        {modeFoldersListed, Add | AddAll, "enabled", false},
        {modeUnselectedListed, Add, "enabled", false},
        {modeUnselectedListed, AddAll, "enabled", true},
        {modeUnselectedHighlighted, Add, "enabled", true},
        {modeSelectedHighlighted, Remove, "enabled", true},
    });

    m_backToolButton->setArrowType(Qt::LeftArrow);
    m_forwardToolButton->setArrowType(Qt::RightArrow);
    m_homeToolButton->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/home.png")));
    accessibility::nameIconButton(m_backToolButton, Linguist::tr("PreviousFolder"));
    accessibility::nameIconButton(
        m_homeToolButton, accessibility::withoutMnemonic(Linguist::tr("HomeFolder")));
    accessibility::nameIconButton(m_forwardToolButton, Linguist::tr("NextFolder"));
    m_sourceList->setAccessibleName(Linguist::tr("FoldersName"));

    connect(m_backToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::undoSelectFolder);
    connect(m_homeToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::selectHomeFolder);
    connect(m_forwardToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::redoSelectFolder);
    // A double-click or Enter opens the folder.
    connect(m_sourceList, &QListWidget::itemActivated, this, &SelectDocumentsWidget::folderItemDoubleClicked);
    accessibility::enterOpensRow(m_sourceList);
    connect(m_sourceList, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::foldersListWidgetItemSelectionChanged);
    connect(m_unselectedList, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::unselectedDocumentsListWidgetItemSelectionChanged);
    connect(m_selectedList, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::selectedDocumentsListWidgetItemSelectionChanged);

    auto* navigationRow = new QHBoxLayout;
    // Spare width is shared among eight stretches: three on each side and one in each gap. Of 80
    // spare pixels, about 30 go to each side and 10 to each gap, which keeps the buttons together
    // in the middle.
    addStretches(navigationRow, 3);
    navigationRow->addWidget(m_backToolButton);
    navigationRow->addStretch();
    navigationRow->addWidget(m_homeToolButton);
    navigationRow->addStretch();
    navigationRow->addWidget(m_forwardToolButton);
    addStretches(navigationRow, 3);
    QHBoxLayout* unselectedHeading = headingRow(m_unselectedLabel, m_homeToolButton, this);
    QHBoxLayout* selectedHeading = headingRow(m_selectedLabel, m_homeToolButton, this);
    layOutColumns(navigationRow, unselectedHeading, selectedHeading);
}

SelectDocumentsWidget::~SelectDocumentsWidget() = default;

void SelectDocumentsWidget::setUserId(int userId)
{
    if (m_userId != userId)
        m_userId = userId;
}

void SelectDocumentsWidget::addExcludedDocument(int documentId)
{
    // Read when includeFolder builds its request, so an id added later does not remove a document
    // that is already listed.
    m_excludedDocuments.insert(documentId);
}

bool SelectDocumentsWidget::isDocumentAdded(const qelt::data::Document& document) const
{
    // Only the type and the id are compared, so two records of one document count as the same even
    // if their names differ.
    return m_lists->isSelected(DocumentItemType, document.document_id());
}

bool SelectDocumentsWidget::isDocumentIncluded(const qelt::data::Document& document) const
{
    return m_lists->isOffered(DocumentItemType, document.document_id());
}

namespace {

// A row of the unselected or the selected list: the document's name.
QListWidgetItem* documentItem(const qelt::data::Document& document)
{
    // The item carries the whole record under DocumentRole, from which selectedDocuments() reads
    // it back without another request.
    QListWidgetItem* item = listselection::newItem(QStringLiteral(":icons/32x32/document_empty.png"),
        DocumentItemType, document.document_name(), DocumentRole, QVariant::fromValue(document));
    ListItemIdIndex::setId(item, document.document_id());
    return item;
}

} // namespace

void SelectDocumentsWidget::addDocument(const qelt::data::Document& document)
{
    // Adding a document twice leaves one row; the check comes first, so that no item is built in
    // vain.
    if (isDocumentAdded(document))
        return;
    chooseItem(documentItem(document));
}

void SelectDocumentsWidget::includeDocument(const qelt::data::Document& document)
{
    // There is no check for duplicates in this method; includeFolder makes it before the call, and
    // another caller has to do the same.
    offerItem(documentItem(document));
}

qelt::data::Documents SelectDocumentsWidget::selectedDocuments() const
{
    // The records are those stored in the rows, as they were when the documents were listed.
    return listselection::recordsIn(selectedItems(), DocumentRole, &qelt::data::Documents::add_document);
}

void SelectDocumentsWidget::selectFolder(int folderId)
{
    // The listings restart together with the clearing of the lists, because rows of the folder
    // left must not mix with those of the new one.
    listings().restart();
    // The selected list is left alone, so a selection can be gathered from several folders.
    m_unselectedList->clear();
    panenotice::clear(m_unselectedList);
    m_sourceList->clear();

    qelt::data::SelectFolderRequest request;
    // This asks for the folders directly below folderId; the documents in folderId itself are not
    // requested here.
    request.set_folder_parent_id(folderId);
    listselection::listInto(
        m_sourceList, request, listings(),
        [](const qelt::data::SelectFolderReply& reply) -> const auto& { return reply.folder(); },
        [](const qelt::data::Folder& folder) { return folder.folder_id(); }, "SelectDocumentsWidget: folders",
        [this](const qelt::data::Folder& folder) {
            // The row keeps the whole folder record, which opening and including the row both read
            // back from FolderRole.
            m_sourceList->addItem(listselection::newItem(QStringLiteral(":icons/32x32/folder.png"),
                FolderItemType, folder.folder_name(), FolderRole, QVariant::fromValue(folder)));
        },
        [this, folderId](bool listed) {
            // Only a folder that was listed enters the history, so Back does not lead to one whose
            // listing failed.
            if (listed)
                m_backHistory.append(folderId);
            // The rows decide, not the success: an empty folder and a failed listing without rows
            // both give modeNoFolders, which disables the include buttons.
            emit setMode(m_sourceList->count() > 0 ? modeFoldersListed : modeNoFolders);
        });
}

void SelectDocumentsWidget::includeFolder(const qelt::data::Folder& folder)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_folder_id(folder.folder_id());
    // The exclusions travel with the request, so they are applied where the documents are selected
    // and not to the rows afterwards.
    for (const int documentId : m_excludedDocuments)
        request.add_exclude_document_id(documentId);
    // The handler captures only this widget; the request and the folder are local and need not
    // outlive the call.
    offerListed(request, [this](const Typed<qelt::data::SelectDocumentReply>& answer) {
        listings().slices().applyListed(
            answer,
            [](const qelt::data::SelectDocumentReply& reply) -> const auto& { return reply.document(); },
            [](const qelt::data::Document& document) { return document.document_id(); },
            "SelectDocumentsWidget: documents",
            [this](const qelt::data::Document& document) {
                // A document offered already (one removed from the selected list) is not offered
                // twice.
                if (!isDocumentAdded(document) && !isDocumentIncluded(document))
                    includeDocument(document);
            });
    });
}

void SelectDocumentsWidget::init()
{
    // Both histories are emptied before selectFolder, which appends the home folder once it is
    // listed; Back then has nowhere to go until another folder is opened.
    m_backHistory.clear();
    m_forwardHistory.clear();
    const int homeFolderId = Registry::instance()->getUser().user_folder_id();
    selectFolder(homeFolderId);
    // Only the id is filled in, since includeFolder reads nothing else of the folder.
    qelt::data::Folder home;
    home.set_folder_id(homeFolderId);
    // Must follow selectFolder, which restarts the listings and clears the unselected list. It is
    // needed because selectFolder lists only subfolders, and the home folder has no row from which
    // its own documents could be included.
    includeFolder(home);
}

void SelectDocumentsWidget::selectHomeFolder()
{
    // Going home is a fresh start: it also drops both histories, but not the selected documents.
    init();
}

void SelectDocumentsWidget::undoSelectFolder()
{
    // The last entry is the folder shown, so going back needs one more before it.
    if (m_backHistory.size() < 2)
        return;
    // Both entries are taken off because selectFolder appends the previous folder again. From a
    // back history of 1, 5, 9, this leaves 1, puts 9 into the forward history and opens 5; once
    // that is listed, the back history is 1, 5.
    const int shown = m_backHistory.takeLast();
    const int previous = m_backHistory.takeLast();
    m_forwardHistory.append(shown);
    selectFolder(previous);
}

void SelectDocumentsWidget::redoSelectFolder()
{
    if (m_forwardHistory.isEmpty())
        return;
    // Continuing that example, 9 leaves the forward history and is appended to the back history
    // once listed, which gives 1, 5, 9 again.
    selectFolder(m_forwardHistory.takeLast());
}

void SelectDocumentsWidget::folderItemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // Opening a folder shows its subfolders only; its documents are offered when the folder is
    // included from its row.
    selectFolder(recordIn<qelt::data::Folder>(item->data(FolderRole)).folder_id());
}

void SelectDocumentsWidget::foldersListWidgetItemSelectionChanged()
{
    // The folder highlight is handled by the base class, those of the two document lists below by
    // m_lists.
    sourceHighlightChanged();
}

void SelectDocumentsWidget::unselectedDocumentsListWidgetItemSelectionChanged()
{
    m_lists->unselectedHighlightChanged();
}

void SelectDocumentsWidget::selectedDocumentsListWidgetItemSelectionChanged()
{
    m_lists->selectedHighlightChanged();
}

void SelectDocumentsWidget::includeItem(const QListWidgetItem& item)
{
    // Including leaves the folder list and the histories as they are, so the user stays in the
    // same place.
    includeFolder(recordIn<qelt::data::Folder>(item.data(FolderRole)));
}

void SelectDocumentsWidget::enterMode(int mode)
{
    // The focus moves to the folders once some are listed, so the keyboard can go on from there;
    // with no folders it stays where it was.
    if (mode == modeFoldersListed)
        m_sourceList->setFocus(Qt::OtherFocusReason);
}

// Leaving a mode needs no work here, as the button states come from the table given to startModes.
void SelectDocumentsWidget::leaveMode(int)
{ }
