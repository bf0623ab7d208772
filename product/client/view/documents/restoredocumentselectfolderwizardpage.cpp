/*
 * Browses folders one level at a time and settles which one receives the restored document. Every
 * move, whether home, back, forward or opening a row, ends in selectFolder, which empties the
 * list, sends a request and fills the rows when the answer arrives; only then does the folder
 * enter the back history. isComplete reads that history, the selection and the state of the check,
 * so changes to them are followed by completeChanged. Leaving the page takes two passes through
 * validatePage: the first starts an asynchronous check of the target, the second lets the wizard
 * go on. The result is handed over in the wizard properties documentFolderId and
 * documentFolderName.
 */
#include "restoredocumentselectfolderwizardpage.h"

#include "restoredocumentwizard.h"

#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/utils.h"
#include "gui/window/accessibility.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/windowlayout.h"

#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

RestoreDocumentSelectFolderWizardPage::RestoreDocumentSelectFolderWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_folderListWidget(new QListWidget(this))
    , m_backButton(new QToolButton(this))
    , m_homeButton(new QToolButton(this))
    , m_forwardButton(new QToolButton(this))
{
    initializeWindow();
    initializeLayout();
}

// The widgets were created with the page as parent, so Qt deletes them with it.
RestoreDocumentSelectFolderWizardPage::~RestoreDocumentSelectFolderWizardPage() = default;

void RestoreDocumentSelectFolderWizardPage::initializeWindow()
{
    setTitle(tr("RestoreDocumentSelectFolderWizardPageTitle"));
    setSubTitle(tr("RestoreDocumentSelectFolderWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/folder.png")));

    m_folderListWidget->setObjectName(QStringLiteral("folderListWidget"));
    // At most one row can be selected: isComplete asks for exactly one, and validatePage takes the
    // first.
    m_folderListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_folderListWidget->setSortingEnabled(false);
    utils::ShowRows(m_folderListWidget);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setArrowType(Qt::LeftArrow);
    m_homeButton->setObjectName(QStringLiteral("homeButton"));
    m_homeButton->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/home.png")));
    m_forwardButton->setObjectName(QStringLiteral("forwardButton"));
    m_forwardButton->setArrowType(Qt::RightArrow);
    m_folderListWidget->setAccessibleName(Linguist::tr("FoldersName"));
    accessibility::nameIconButton(m_backButton, Linguist::tr("PreviousFolder"));
    accessibility::nameIconButton(m_homeButton, accessibility::withoutMnemonic(Linguist::tr("HomeFolder")));
    accessibility::nameIconButton(m_forwardButton, Linguist::tr("NextFolder"));

    connect(
        m_backButton, &QToolButton::clicked, this, &RestoreDocumentSelectFolderWizardPage::undoSelectFolder);
    connect(
        m_homeButton, &QToolButton::clicked, this, &RestoreDocumentSelectFolderWizardPage::selectHomeFolder);
    connect(m_forwardButton, &QToolButton::clicked, this,
        &RestoreDocumentSelectFolderWizardPage::redoSelectFolder);
    // The folder chosen by a click or by the keys; a double-click or Enter opens it.
    connect(m_folderListWidget, &QListWidget::currentItemChanged, this,
        &RestoreDocumentSelectFolderWizardPage::folderItemClicked);
    connect(m_folderListWidget, &QListWidget::itemActivated, this,
        &RestoreDocumentSelectFolderWizardPage::folderItemDoubleClicked);
    accessibility::enterOpensRow(m_folderListWidget);
}

void RestoreDocumentSelectFolderWizardPage::initializeLayout()
{
    auto* buttons = new QHBoxLayout;
    // Three stretches at either end against one between neighbours keep the buttons grouped around
    // the middle.
    for (int i = 0; i < 3; ++i)
        buttons->addStretch();
    buttons->addWidget(m_backButton);
    buttons->addStretch();
    buttons->addWidget(m_homeButton);
    buttons->addStretch();
    buttons->addWidget(m_forwardButton);
    for (int i = 0; i < 3; ++i)
        buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_folderListWidget);
}

// QWizard calls this when the page is reached with Next, so each such visit starts again from the
// home folder with empty histories.
void RestoreDocumentSelectFolderWizardPage::initializePage()
{
    selectHomeFolder();
}

void RestoreDocumentSelectFolderWizardPage::selectFolder(int folderId)
{
    m_folderListWidget->clear();
    panenotice::clear(m_folderListWidget);
    // The rows are gone, so a check started for one of them must not let the page be left.
    ++m_check.count;
    m_check.checking = false;
    qelt::data::SelectFolderRequest request;
    request.set_folder_parent_id(folderId);
    // The callback keeps its own copy of the number. If folder 5 is asked for as listing 3 and
    // folder 9 as listing 4 before the first answer, answer 3 finds m_listing at 4 and touches
    // neither rows nor history.
    const int listing = ++m_listing;
    directexchange::send(request).then(
        this, [this, listing, folderId](const Typed<qelt::data::SelectFolderReply>& answer) {
            if (listing != m_listing)
                return;
            // A folder that could not be read says so, rather than look like one without
            // subfolders.
            if (!answer.done()) {
                panenotice::show(m_folderListWidget, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
                emit completeChanged();
                return;
            }
            directexchange::forEachListed(
                answer, [](const auto& reply) -> const auto& { return reply.folder(); },
                [](const qelt::data::Folder& folder) { return folder.folder_id(); },
                "RestoreDocumentSelectFolderWizardPage: folders",
                [this](const qelt::data::Folder& folder) {
                    auto* item = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/folder.png")),
                        QString(), nullptr, FolderItemType);
                    utils::SetShownText(item, folder.folder_name());
                    // The row carries the whole folder message; opening the row and validatePage
                    // both read the id back from it.
                    item->setData(FolderRole, QVariant::fromValue(folder));
                    m_folderListWidget->addItem(item);
                });
            // The append must come before completeChanged: after selectHomeFolder the back history
            // is empty, and this entry is what makes the home folder count as chosen.
            m_backHistory.append(folderId);
            emit completeChanged();
        });
    // Emitted at once as well, since clearing the list took the selection with it.
    emit completeChanged();
}

// With home as folder 1, a back history of [1] and nothing forward gives true. After going into 5
// and back again, forward holds [5] and the result is false, so a row has to be selected.
bool RestoreDocumentSelectFolderWizardPage::isHomeFolderSelected() const
{
    return m_backHistory.size() == 1 && m_forwardHistory.isEmpty();
}

void RestoreDocumentSelectFolderWizardPage::folderItemClicked(QListWidgetItem*)
{
    // Another folder chosen: a check of the one before no longer counts.
    ++m_check.count;
    m_check.checking = false;
    emit completeChanged();
}

void RestoreDocumentSelectFolderWizardPage::folderItemDoubleClicked(QListWidgetItem* item)
{
    selectFolder(item ? item->data(FolderRole).value<qelt::data::Folder>().folder_id() : 0);
}

// Takes two entries off because selectFolder appends the shown folder again. From back [1, 5, 9],
// 9 moves to the forward history and 5 is requested; back is [1] meanwhile and [1, 5] once the
// listing is in. With fewer than two entries there is nowhere to go back to.
void RestoreDocumentSelectFolderWizardPage::undoSelectFolder()
{
    if (m_backHistory.size() < 2)
        return;
    const qint32 current = m_backHistory.takeLast();
    const qint32 previous = m_backHistory.takeLast();
    m_forwardHistory.append(current);
    selectFolder(previous);
}

void RestoreDocumentSelectFolderWizardPage::selectHomeFolder()
{
    m_backHistory.clear();
    m_forwardHistory.clear();
    selectFolder(RestoreDocumentWizard::HomeFolderId());
}

// Takes the folder undone last; the back history grows again when its listing arrives.
void RestoreDocumentSelectFolderWizardPage::redoSelectFolder()
{
    if (m_forwardHistory.isEmpty())
        return;
    selectFolder(m_forwardHistory.takeLast());
}

bool RestoreDocumentSelectFolderWizardPage::isComplete() const
{
    if (m_check.checking)
        return false;
    return isHomeFolderSelected() || m_folderListWidget->selectedItems().size() == 1;
}

void RestoreDocumentSelectFolderWizardPage::warn(const QString& text)
{
    modal::warning(this, tr("RestoreDocumentSelectFolderWizardPageTitle"), text, QMessageBox::Ok);
}

bool RestoreDocumentSelectFolderWizardPage::validatePage()
{
    // The check below found the folder free and went on: the page is left.
    if (m_check.checked) {
        // Used up here, so coming back to this page and pressing Next needs a new check.
        m_check.checked = false;
        return true;
    }
    // A check is already running; a second one is not started.
    if (m_check.checking)
        return false;
    QWizard* owner = wizard();
    const int home = RestoreDocumentWizard::HomeFolderId();
    // Reset to home first, so a folder picked on an earlier pass does not remain when home is the
    // target now.
    owner->setProperty("documentFolderId", home);
    owner->setProperty("documentFolderName", QString());

    // A selected row takes precedence over the home folder, even while home itself counts as
    // chosen.
    int target = home;
    const QList<QListWidgetItem*> selected = m_folderListWidget->selectedItems();
    if (!selected.isEmpty()) {
        const QVariant data = selected.first()->data(FolderRole);
        if (!data.canConvert<qelt::data::Folder>())
            return false;
        target = data.value<qelt::data::Folder>().folder_id();
    }
    // The folder and the names in it are read; Next waits for them and goes on by itself when
    // the folder can take the document.
    const std::string name = owner->property("document").value<qelt::data::Document>().document_name();
    RestoreDocumentWizard::CheckTargetForPage(wizard(), this, m_check, target, name,
        [this](const QString& why) { warn(why); },
        [this, home](const qelt::data::Folder& folder) {
            // For the home folder the values set above already hold.
            if (folder.folder_id() != home) {
                wizard()->setProperty("documentFolderId", folder.folder_id());
                wizard()->setProperty("documentFolderName", utils::ShownText(folder.folder_name()));
            }
        });
    // The answer is still to come, so the wizard stays on this page for now.
    return false;
}
