#include "selectdocumentswidget.h"

#include "directexchange_p.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/utils.h"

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
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using listselection::newPushButton;

// A disabled, see-through tool button that gives a heading row the height of the navigation row.
QToolButton* newSpacerButton(QWidget* parent)
{
    auto* spacer = new QToolButton(parent);
    spacer->setEnabled(false);
    // Flat as well: some styles paint a raised button's bevel over the transparent background.
    spacer->setAutoRaise(true);
    spacer->setStyleSheet(QStringLiteral("background-color: transparent;"));
    return spacer;
}

} // namespace

SelectDocumentsWidget::SelectDocumentsWidget(QWidget* parent)
    : QWidget(parent)
    , m_mode(new Mode(this))
    , modeInitial(m_mode->registerMode(-1, ""))
    , modeNoFolders(m_mode->registerMode(-1, ""))
    , modeFoldersListed(m_mode->registerMode(-1, ""))
    , modeNoFolderHighlighted(m_mode->registerMode(-1, ""))
    , modeFolderHighlighted(m_mode->registerMode(-1, ""))
    , modeFoldersIncluded(m_mode->registerMode(-1, ""))
    , modeAllFoldersIncluded(m_mode->registerMode(-1, ""))
    , modeNoUnselected(m_mode->registerMode(-1, ""))
    , modeUnselectedListed(m_mode->registerMode(-1, ""))
    , modeNoUnselectedHighlighted(m_mode->registerMode(-1, ""))
    , modeUnselectedHighlighted(m_mode->registerMode(-1, ""))
    , modeNoSelected(m_mode->registerMode(-1, ""))
    , modeSelectedListed(m_mode->registerMode(-1, ""))
    , modeNoSelectedHighlighted(m_mode->registerMode(-1, ""))
    , modeSelectedHighlighted(m_mode->registerMode(-1, ""))
    , m_foldersListWidget(listselection::newListWidget(QStringLiteral("foldersListWidget"), this))
    , m_unselectedDocumentsListWidget(
          listselection::newListWidget(QStringLiteral("unselectedDocumentsListWidget"), this))
    , m_selectedDocumentsListWidget(
          listselection::newListWidget(QStringLiteral("selectedDocumentsListWidget"), this))
    , m_backToolButton(new QToolButton(this))
    , m_homeToolButton(new QToolButton(this))
    , m_forwardToolButton(new QToolButton(this))
    , m_includePushButton(newPushButton(QStringLiteral(":icons/32x32/folder_right.png"),
          Linguist::tr("Include"), QStringLiteral("includePushButton"), this))
    , m_includeAllPushButton(newPushButton(QStringLiteral(":icons/32x32/folders_right.png"),
          Linguist::tr("IncludeAll"), QStringLiteral("includeAllPushButton"), this))
    , m_addPushButton(newPushButton(QStringLiteral(":icons/32x32/document_empty_add.png"),
          Linguist::tr("Add"), QStringLiteral("addPushButton"), this))
    , m_addAllPushButton(newPushButton(QStringLiteral(":icons/32x32/documents_empty_add.png"),
          Linguist::tr("AddAll"), QStringLiteral("addAllPushButton"), this))
    , m_removePushButton(newPushButton(QStringLiteral(":icons/32x32/document_empty_delete.png"),
          Linguist::tr("Remove"), QStringLiteral("removePushButton"), this))
    , m_removeAllPushButton(newPushButton(QStringLiteral(":icons/32x32/documents_empty_delete.png"),
          Linguist::tr("RemoveAll"), QStringLiteral("removeAllPushButton"), this))
    , m_unselectedDocumentsLabel(new QLabel(tr("UnselectedDocuments"), this))
    , m_selectedDocumentsLabel(new QLabel(tr("SelectedDocuments"), this))
    , m_layout(new QHBoxLayout)
    , m_userId(DbId::m_NullId)
    , m_lists(listselection::newTransferLists(this, m_unselectedDocumentsListWidget,
          m_selectedDocumentsListWidget, DocumentRole, &SelectDocumentsWidget::addDocument,
          &SelectDocumentsWidget::includeDocument))
{
    m_backToolButton->setObjectName(QStringLiteral("backToolButton"));
    m_homeToolButton->setObjectName(QStringLiteral("homeToolButton"));
    m_forwardToolButton->setObjectName(QStringLiteral("forwardToolButton"));

    const QList<QObject*> include {m_includePushButton};
    const QList<QObject*> includeAll {m_includeAllPushButton};
    const QList<QObject*> bothInclude {m_includePushButton, m_includeAllPushButton};
    const QList<QObject*> add {m_addPushButton};
    const QList<QObject*> addAll {m_addAllPushButton};
    const QList<QObject*> bothAdd {m_addPushButton, m_addAllPushButton};
    const QList<QObject*> remove {m_removePushButton};
    const QList<QObject*> removeAll {m_removeAllPushButton};
    const QList<QObject*> bothRemove {m_removePushButton, m_removeAllPushButton};
    const auto registerEnabled = [this](int mode, const QList<QObject*>& buttons, bool enabled) {
        listselection::registerProperty(m_mode, mode, buttons, "enabled", enabled);
    };

    registerEnabled(modeInitial, bothInclude + bothAdd + bothRemove, false);
    registerEnabled(modeNoFolders, bothInclude, false);
    registerEnabled(modeFoldersListed, includeAll, true);
    registerEnabled(modeFoldersListed, bothAdd, false);
    registerEnabled(modeNoFolderHighlighted, include, false);
    registerEnabled(modeFolderHighlighted, include, true);
    registerEnabled(modeFoldersIncluded, include, false);
    registerEnabled(modeAllFoldersIncluded, bothInclude, false);
    registerEnabled(modeNoUnselected, bothAdd, false);
    registerEnabled(modeUnselectedListed, add, false);
    registerEnabled(modeUnselectedListed, addAll, true);
    registerEnabled(modeNoUnselectedHighlighted, add, false);
    registerEnabled(modeUnselectedHighlighted, add, true);
    registerEnabled(modeNoSelected, bothRemove, false);
    registerEnabled(modeSelectedListed, removeAll, true);
    registerEnabled(modeNoSelectedHighlighted, remove, false);
    registerEnabled(modeSelectedHighlighted, remove, true);

    // The table applies a mode before any other listener of setMode hears of it.
    connect(this, &SelectDocumentsWidget::setMode, m_mode, &Mode::setMode);
    connect(m_mode, &Mode::enterMode, this, &SelectDocumentsWidget::enterMode);
    connect(m_mode, &Mode::leaveMode, this, &SelectDocumentsWidget::leaveMode);
    emit setMode(modeInitial);

    m_backToolButton->setArrowType(Qt::LeftArrow);
    m_forwardToolButton->setArrowType(Qt::RightArrow);
    m_homeToolButton->setIcon(QIcon(QStringLiteral(":icons/32x32/home.png")));

    connect(m_backToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::undoSelectFolder);
    connect(m_homeToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::selectHomeFolder);
    connect(m_forwardToolButton, &QToolButton::clicked, this, &SelectDocumentsWidget::redoSelectFolder);
    connect(m_includePushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::include);
    connect(m_includeAllPushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::includeAll);
    connect(m_addPushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::add);
    connect(m_addAllPushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::addAll);
    connect(m_removePushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::remove);
    connect(m_removeAllPushButton, &QPushButton::clicked, this, &SelectDocumentsWidget::removeAll);
    connect(m_foldersListWidget, &QListWidget::itemDoubleClicked, this,
        &SelectDocumentsWidget::folderItemDoubleClicked);
    connect(m_foldersListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::foldersListWidgetItemSelectionChanged);
    connect(m_unselectedDocumentsListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::unselectedDocumentsListWidgetItemSelectionChanged);
    connect(m_selectedDocumentsListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectDocumentsWidget::selectedDocumentsListWidgetItemSelectionChanged);

    auto* navigationRow = new QHBoxLayout;
    navigationRow->addStretch();
    navigationRow->addStretch();
    navigationRow->addStretch();
    navigationRow->addWidget(m_backToolButton);
    navigationRow->addStretch();
    navigationRow->addWidget(m_homeToolButton);
    navigationRow->addStretch();
    navigationRow->addWidget(m_forwardToolButton);
    navigationRow->addStretch();
    navigationRow->addStretch();
    navigationRow->addStretch();
    auto* unselectedHeading = new QHBoxLayout;
    unselectedHeading->addWidget(m_unselectedDocumentsLabel);
    unselectedHeading->addWidget(newSpacerButton(this));
    auto* selectedHeading = new QHBoxLayout;
    selectedHeading->addWidget(m_selectedDocumentsLabel);
    selectedHeading->addWidget(newSpacerButton(this));

    m_layout->addLayout(listselection::column(
        navigationRow, m_foldersListWidget, m_includePushButton, m_includeAllPushButton));
    m_layout->addLayout(listselection::column(
        unselectedHeading, m_unselectedDocumentsListWidget, m_addPushButton, m_addAllPushButton));
    m_layout->addLayout(listselection::column(
        selectedHeading, m_selectedDocumentsListWidget, m_removePushButton, m_removeAllPushButton));
}

SelectDocumentsWidget::~SelectDocumentsWidget() = default;

QHBoxLayout* SelectDocumentsWidget::getLayout() const
{
    return m_layout;
}

void SelectDocumentsWidget::setUserId(int userId)
{
    if (m_userId != userId)
        m_userId = userId;
}

void SelectDocumentsWidget::addExcludedDocument(int documentId)
{
    m_excludedDocuments.insert(documentId);
}

bool SelectDocumentsWidget::isDocumentAdded(const qelt::data::Document& document) const
{
    return m_lists->isSelected(DocumentItemType, document.document_id());
}

bool SelectDocumentsWidget::isDocumentIncluded(const qelt::data::Document& document) const
{
    return m_lists->isOffered(DocumentItemType, document.document_id());
}

namespace {

void addDocumentItem(const qelt::data::Document& document, QListWidget* list)
{
    QListWidgetItem* item = listselection::newItem(QStringLiteral(":icons/32x32/document_empty.png"),
        DocumentItemType, document.document_name(), DocumentRole, QVariant::fromValue(document));
    ListItemIdIndex::setId(item, document.document_id());
    list->addItem(item);
}

} // namespace

void SelectDocumentsWidget::addDocument(const qelt::data::Document& document)
{
    if (isDocumentAdded(document))
        return;
    addDocumentItem(document, m_selectedDocumentsListWidget);
    emit setMode(modeSelectedListed);
}

void SelectDocumentsWidget::includeDocument(const qelt::data::Document& document)
{
    addDocumentItem(document, m_unselectedDocumentsListWidget);
}

qelt::data::Documents SelectDocumentsWidget::selectedDocuments() const
{
    qelt::data::Documents documents;
    for (const QListWidgetItem* item : m_lists->selectedItems())
        *documents.add_document() = recordIn<qelt::data::Document>(item->data(DocumentRole));
    return documents;
}

void SelectDocumentsWidget::selectFolder(int folderId)
{
    m_unselectedDocumentsListWidget->clear();
    m_foldersListWidget->clear();

    qelt::data::SelectFolderRequest request;
    request.set_folder_parent_id(folderId);
    qelt::data::SelectFolderReply reply;
    if (directexchange::exchange(common::opcode::SelectFolder, request, reply)) {
        for (const qelt::data::Folder* folder : recordids::Listable(
                 reply.folder(), [](const qelt::data::Folder& folder) { return folder.folder_id(); },
                 "SelectDocumentsWidget: folders")) {
            m_foldersListWidget->addItem(listselection::newItem(QStringLiteral(":icons/32x32/folder.png"),
                FolderItemType, folder->folder_name(), FolderRole, QVariant::fromValue(*folder)));
        }
        m_backHistory.append(folderId);
    }
    emit setMode(m_foldersListWidget->count() > 0 ? modeFoldersListed : modeNoFolders);
}

void SelectDocumentsWidget::includeFolder(const qelt::data::Folder& folder)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_folder_id(folder.folder_id());
    for (const int documentId : m_excludedDocuments)
        request.add_exclude_document_id(documentId);
    qelt::data::SelectDocumentReply reply;
    if (!directexchange::exchange(common::opcode::SelectDocument, request, reply))
        return;
    for (const qelt::data::Document* document : recordids::Listable(
             reply.document(), [](const qelt::data::Document& document) { return document.document_id(); },
             "SelectDocumentsWidget: documents")) {
        // A document offered already (one removed from the selected list) is not offered twice.
        if (!isDocumentAdded(*document) && !isDocumentIncluded(*document))
            includeDocument(*document);
    }
}

void SelectDocumentsWidget::init()
{
    m_backHistory.clear();
    m_forwardHistory.clear();
    const int homeFolderId = Registry::instance()->getUser().user_folder_id();
    selectFolder(homeFolderId);
    qelt::data::Folder home;
    home.set_folder_id(homeFolderId);
    includeFolder(home);
}

void SelectDocumentsWidget::selectHomeFolder()
{
    init();
}

void SelectDocumentsWidget::undoSelectFolder()
{
    if (m_backHistory.size() < 2)
        return;
    const int shown = m_backHistory.takeLast();
    const int previous = m_backHistory.takeLast();
    m_forwardHistory.append(shown);
    selectFolder(previous);
}

void SelectDocumentsWidget::redoSelectFolder()
{
    if (m_forwardHistory.isEmpty())
        return;
    selectFolder(m_forwardHistory.takeLast());
}

void SelectDocumentsWidget::folderItemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    selectFolder(recordIn<qelt::data::Folder>(item->data(FolderRole)).folder_id());
}

void SelectDocumentsWidget::foldersListWidgetItemSelectionChanged()
{
    emit setMode(
        listselection::highlightMode(*m_foldersListWidget, modeFolderHighlighted, modeNoFolderHighlighted));
}

void SelectDocumentsWidget::unselectedDocumentsListWidgetItemSelectionChanged()
{
    m_lists->unselectedHighlightChanged();
}

void SelectDocumentsWidget::selectedDocumentsListWidgetItemSelectionChanged()
{
    m_lists->selectedHighlightChanged();
}

void SelectDocumentsWidget::include()
{
    const QList<QListWidgetItem*> highlighted = m_foldersListWidget->selectedItems();
    if (highlighted.isEmpty())
        return;
    for (const QListWidgetItem* item : highlighted)
        includeFolder(recordIn<qelt::data::Folder>(item->data(FolderRole)));
    qDeleteAll(m_foldersListWidget->selectedItems());
    emit setMode(m_foldersListWidget->count() > 0 ? modeFoldersIncluded : modeAllFoldersIncluded);
    emit setMode(m_unselectedDocumentsListWidget->count() > 0 ? modeUnselectedListed : modeNoUnselected);
}

void SelectDocumentsWidget::includeAll()
{
    m_foldersListWidget->selectAll();
    include();
}

void SelectDocumentsWidget::add()
{
    m_lists->add();
}

void SelectDocumentsWidget::addAll()
{
    m_lists->addAll();
}

void SelectDocumentsWidget::remove()
{
    m_lists->remove();
}

void SelectDocumentsWidget::removeAll()
{
    m_lists->removeAll();
}

void SelectDocumentsWidget::enterMode(int mode)
{
    if (mode == modeFoldersListed)
        m_foldersListWidget->setFocus(Qt::OtherFocusReason);
}

void SelectDocumentsWidget::leaveMode(int)
{ }
