#include "restoredocumentselectdocumentwizardpage.h"

#include "restoredocumentwizard.h"

#include "client/view/storedrecord_p.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/utils.h"
#include "gui/windowlayout.h"
#include "gui/window/accessibility.h"
#include "gui/window/directexchange.h"
#include "gui/window/documentrevisiondialog.h"
#include "gui/window/focusedrow.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"

#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sysperiod3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr Qt::ItemFlags ListedFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// The edit's value as the database text of its UTC time.
std::string utcDbText(const QDateTime& local)
{
    const QString text = local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DbTimestamp(text.toStdString()).toDbString();
}

QString localDbText(const std::string& utc)
{
    const DbTimestamp timestamp(utc);
    if (!timestamp.isValid())
        return QString();
    return QString::fromStdString(
        timestamp.toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()));
}

} // namespace

RestoreDocumentSelectDocumentWizardPage::RestoreDocumentSelectDocumentWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_fromDateTimeEdit(new QDateTimeEdit(this))
    , m_toDateTimeEdit(new QDateTimeEdit(this))
    , m_documentsTableWidget(new QTableWidget(0, 2, this))
    , m_revisionsListWidget(new QListWidget(this))
    , m_originalFolderRadioButton(new QRadioButton(tr("OriginalFolder"), this))
    , m_selectedFolderRadioButton(new QRadioButton(tr("SelectedFolder"), this))
{
    setTitle(tr("RestoreDocumentSelectDocumentWizardPageTitle"));
    setSubTitle(tr("RestoreDocumentSelectDocumentWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/recycle.png")));

    m_fromDateTimeEdit->setObjectName(QStringLiteral("fromDateTimeEdit"));
    m_toDateTimeEdit->setObjectName(QStringLiteral("toDateTimeEdit"));
    m_documentsTableWidget->setObjectName(QStringLiteral("documentsTableWidget"));
    m_revisionsListWidget->setObjectName(QStringLiteral("revisionsListWidget"));
    m_documentsTableWidget->setAccessibleName(tr("DeletedDocumentsName"));
    m_revisionsListWidget->setAccessibleName(tr("RevisionsName"));
    // Both stand in one group under one sentence, which would name them alike.
    m_fromDateTimeEdit->setAccessibleName(tr("DeletedFromName"));
    m_toDateTimeEdit->setAccessibleName(tr("DeletedUntilName"));
    m_originalFolderRadioButton->setObjectName(QStringLiteral("originalFolderRadioButton"));
    m_selectedFolderRadioButton->setObjectName(QStringLiteral("selectedFolderRadioButton"));

    // To the second, as the edits show it: a date an edit reads back from its text is the one
    // searched, not another one a fraction of a second earlier.
    QDateTime now = QDateTime::currentDateTime();
    now = now.addMSecs(-now.time().msec());
    m_fromDateTimeEdit->setDateTime(now.addDays(-1));
    m_toDateTimeEdit->setDateTime(now);
    for (QDateTimeEdit* edit : {m_fromDateTimeEdit, m_toDateTimeEdit}) {
        edit->setMaximumDateTime(now);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    connect(m_fromDateTimeEdit, &QDateTimeEdit::dateTimeChanged, this,
        &RestoreDocumentSelectDocumentWizardPage::fromDateTimeChanged);
    connect(m_toDateTimeEdit, &QDateTimeEdit::dateTimeChanged, this,
        &RestoreDocumentSelectDocumentWizardPage::toDateTimeChanged);

    m_documentsTableWidget->setHorizontalHeaderLabels({tr("TableWidgetHeader1"), tr("TableWidgetHeader2")});
    m_documentsTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_documentsTableWidget->setSortingEnabled(false);
    m_documentsTableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_documentsTableWidget->horizontalHeader()->setVisible(true);
    m_documentsTableWidget->verticalHeader()->setVisible(false);
    // A row is one choice: Tab leaves the table rather than going from cell to cell.
    m_documentsTableWidget->setTabKeyNavigation(false);
    m_revisionsListWidget->setSortingEnabled(false);
    // The row with the focus mark is the chosen one, however the keyboard came into the list (a
    // mnemonic, Tab): a document's revisions are listed and a revision can be restored, as after
    // a click on it.
    new FocusedRow(m_documentsTableWidget, m_documentsTableWidget);
    new FocusedRow(m_revisionsListWidget, m_revisionsListWidget);
    utils::ShowRows(m_documentsTableWidget);
    utils::ShowRows(m_revisionsListWidget);
    // The row selected, by a click on any of its cells or by the keys, lists its revisions; a
    // revision is shown by a double-click or Enter.
    connect(m_documentsTableWidget, &QTableWidget::itemSelectionChanged, this,
        &RestoreDocumentSelectDocumentWizardPage::documentSelectionChanged);
    connect(m_revisionsListWidget, &QListWidget::itemActivated, this,
        &RestoreDocumentSelectDocumentWizardPage::revisionsListWidgetItemDoubleClicked);
    accessibility::enterOpensRow(m_revisionsListWidget);
    // Another revision or folder chosen: a check of the choice before no longer counts.
    const auto choiceChanged = [this] {
        ++m_check.count;
        if (!m_check.checking)
            return;
        m_check.checking = false;
        emit completeChanged();
    };
    connect(m_revisionsListWidget, &QListWidget::currentRowChanged, this, choiceChanged);
    connect(m_originalFolderRadioButton, &QRadioButton::toggled, this, choiceChanged);

    registerField(QStringLiteral("fromDateTimeEdit"), m_fromDateTimeEdit);
    registerField(QStringLiteral("toDateTimeEdit"), m_toDateTimeEdit);
    registerField(QStringLiteral("revisionsListWidget"), m_revisionsListWidget);
    registerField(QStringLiteral("originalFolderRadioButton"), m_originalFolderRadioButton);
    registerField(QStringLiteral("selectedFolderRadioButton"), m_selectedFolderRadioButton);

    auto* searchGroup = new QGroupBox(tr("SearchGroupBox"), this);
    auto* searchLayout = new QHBoxLayout(searchGroup);
    searchLayout->addWidget(new QLabel(tr("SearchGroupLabel"), searchGroup));
    searchLayout->addWidget(m_fromDateTimeEdit);
    searchLayout->addWidget(new QLabel(tr("SearchGroupConjunctionLabel"), searchGroup));
    searchLayout->addWidget(m_toDateTimeEdit);
    searchLayout->addStretch();

    auto* documentGroup = new QGroupBox(tr("DocumentGroupBox"), this);
    auto* documentLayout = new QHBoxLayout(documentGroup);
    documentLayout->addWidget(m_documentsTableWidget, 7);
    documentLayout->addWidget(m_revisionsListWidget, 3);

    auto* folderGroup = new QGroupBox(tr("DocumentFolderGroupBox"), this);
    auto* folderLayout = new QVBoxLayout(folderGroup);
    folderLayout->addWidget(m_originalFolderRadioButton);
    folderLayout->addWidget(m_selectedFolderRadioButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchGroup);
    layout->addWidget(documentGroup);
    layout->addWidget(folderGroup);
}

RestoreDocumentSelectDocumentWizardPage::~RestoreDocumentSelectDocumentWizardPage() = default;

void RestoreDocumentSelectDocumentWizardPage::initializePage()
{
    m_listedDocumentId.reset();
    m_documentsTableWidget->clearContents();
    m_documentsTableWidget->setRowCount(0);
    m_revisionsListWidget->clear();
    m_originalFolderRadioButton->setEnabled(true);
    m_selectedFolderRadioButton->setEnabled(true);
    m_originalFolderRadioButton->setChecked(true);

    m_searchedFrom = m_fromDateTimeEdit->dateTime();
    m_searchedTo = m_toDateTimeEdit->dateTime();
    qelt::data::SelectDocumentRequest request;
    request.set_select_deleted_documents(true);
    request.mutable_sys_period()->set_from(utcDbText(m_searchedFrom));
    request.mutable_sys_period()->set_to(utcDbText(m_searchedTo));

    panenotice::clear(m_documentsTableWidget);
    ++m_revisionListing;
    ++m_check.count;
    m_check.checking = false;
    m_originalFolder = OriginalFolder::Unknown;
    const int search = ++m_search;
    directexchange::send(request).then(this, [this, search](const auto& answer) {
        if (search != m_search)
            return;
        // A search that could not be read says so, rather than look like one that found nothing.
        const auto* reply = answer.reply();
        if (!answer.done() || !reply) {
            panenotice::show(m_documentsTableWidget, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
            return;
        }
        std::vector<qelt::data::Document> sorted(reply->document().begin(), reply->document().end());
        std::stable_sort(
            sorted.begin(), sorted.end(), [](const qelt::data::Document& a, const qelt::data::Document& b) {
                return a.sys_period().to() > b.sys_period().to();
            });
        // A document is listed once, by its latest revision; revisions under an id the server may
        // not send name no document that could be restored.
        std::set<int> seen;
        int invalid = 0;
        int firstInvalid = 0;
        for (const qelt::data::Document& document : sorted) {
            if (!recordids::Valid(document.document_id())) {
                if (invalid++ == 0)
                    firstInvalid = document.document_id();
                continue;
            }
            if (!seen.insert(document.document_id()).second)
                continue;
            const int row = m_documentsTableWidget->rowCount();
            m_documentsTableWidget->insertRow(row);
            auto* name = new QTableWidgetItem(
                itemicons::icon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")),
                utils::ShownText(document.document_name()));
            name->setToolTip(utils::WholeTextToolTip(document.document_name()));
            name->setFlags(ListedFlags);
            name->setData(DeletedDocumentRole, QVariant::fromValue(document));
            auto* deleted = new QTableWidgetItem(
                itemicons::icon(QStringLiteral(":icons/32x32/clock_back.png")), localDbText(document.sys_period().to()));
            deleted->setFlags(ListedFlags);
            m_documentsTableWidget->setItem(row, 0, name);
            m_documentsTableWidget->setItem(row, 1, deleted);
        }
        if (invalid > 0)
            recordids::LogLeftOut("RestoreDocumentWizard: deleted documents", invalid, firstInvalid, 0, 0);
        m_documentsTableWidget->sortItems(0, Qt::AscendingOrder);
    });
    emit completeChanged();
}

// A change of one date moves the other as far as the period needs to stay in order; the deleted
// documents are then searched once, for the period shown. A date edit tells of its date again when
// Return ends its entry, changed or not: the period searched already keeps its list and the
// document chosen in it, and the Return goes on to the next page.
void RestoreDocumentSelectDocumentWizardPage::searchShownPeriod()
{
    if (m_fromDateTimeEdit->dateTime() == m_searchedFrom && m_toDateTimeEdit->dateTime() == m_searchedTo)
        return;
    initializePage();
}

void RestoreDocumentSelectDocumentWizardPage::fromDateTimeChanged(const QDateTime& dateTime)
{
    if (dateTime >= m_toDateTimeEdit->dateTime()) {
        const QSignalBlocker fromBlocker(m_fromDateTimeEdit);
        const QSignalBlocker toBlocker(m_toDateTimeEdit);
        const QDateTime maximum = m_toDateTimeEdit->maximumDateTime();
        if (dateTime.addDays(1) < maximum) {
            m_toDateTimeEdit->setDateTime(dateTime.addDays(1));
        } else {
            m_fromDateTimeEdit->setDateTime(maximum.addDays(-1));
            m_toDateTimeEdit->setDateTime(maximum);
        }
    }
    searchShownPeriod();
}

void RestoreDocumentSelectDocumentWizardPage::toDateTimeChanged(const QDateTime& dateTime)
{
    if (dateTime <= m_fromDateTimeEdit->dateTime()) {
        const QSignalBlocker fromBlocker(m_fromDateTimeEdit);
        m_fromDateTimeEdit->setDateTime(dateTime.addDays(-1));
    }
    searchShownPeriod();
}

void RestoreDocumentSelectDocumentWizardPage::documentSelectionChanged()
{
    const QList<QTableWidgetItem*> selected = m_documentsTableWidget->selectedItems();
    QTableWidgetItem* const tableWidgetItem
        = selected.isEmpty() ? nullptr : m_documentsTableWidget->item(selected.first()->row(), 0);
    if (!tableWidgetItem)
        return;
    const QVariant data = tableWidgetItem->data(DeletedDocumentRole);
    const std::optional<int> documentId = data.canConvert<qelt::data::Document>()
        ? std::optional<int>(data.value<qelt::data::Document>().document_id())
        : std::nullopt;
    // The row listed already, its selection only drawn anew (another cell of it), keeps its
    // revisions.
    if (documentId && documentId == m_listedDocumentId)
        return;
    m_listedDocumentId = documentId;
    m_originalFolderRadioButton->setEnabled(true);
    m_selectedFolderRadioButton->setEnabled(true);
    m_originalFolderRadioButton->setChecked(true);
    m_revisionsListWidget->clear();

    ++m_revisionListing;
    ++m_check.count;
    m_check.checking = false;
    m_originalFolder = OriginalFolder::Unknown;
    if (data.canConvert<qelt::data::Document>())
        listRevisions(data.value<qelt::data::Document>());
    emit completeChanged();
}

void RestoreDocumentSelectDocumentWizardPage::listRevisions(const qelt::data::Document& document)
{
    const int listing = m_revisionListing;
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(document.document_id());
    request.set_select_deleted_documents(true);
    request.mutable_sys_period()->set_from(DbTimestamp(DbTimestamp::m_MinTimestamp).toDbString());
    request.mutable_sys_period()->set_to(DbTimestamp(DbTimestamp::m_MaxTimestamp).toDbString());
    directexchange::send(request).then(this, [this, listing](const auto& answer) {
        if (listing != m_revisionListing)
            return;
        const auto* reply = answer.reply();
        if (!answer.done() || !reply) {
            panenotice::show(m_revisionsListWidget, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
            return;
        }
        for (const qelt::data::Document& revision : reply->document()) {
            // A revision is named by the time it was made, as the revision history and the
            // confirmation name it; its end is only the start of the next one.
            const QString made = localDbText(revision.sys_period().from());
            auto* item = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/clock_forward.png")), made);
            item->setToolTip(made);
            item->setFlags(ListedFlags);
            item->setData(DeletedDocumentRole, QVariant::fromValue(revision));
            m_revisionsListWidget->addItem(item);
        }
        if (m_revisionsListWidget->count() > 0) {
            m_revisionsListWidget->sortItems(Qt::DescendingOrder);
            m_revisionsListWidget->setCurrentRow(0);
        }
        emit completeChanged();
    });

    // The home folder exists whatever the server answers when asked for it by its id.
    const int folderId = document.document_folder_id();
    if (folderId == RestoreDocumentWizard::HomeFolderId()) {
        m_originalFolder = OriginalFolder::Exists;
        return;
    }
    m_originalFolder = OriginalFolder::Reading;
    storedrecord::folder(folderId).then(
        this, [this, listing](const storedrecord::Stored<qelt::data::Folder>& stored) {
            if (listing != m_revisionListing)
                return;
            if (stored.record) {
                m_originalFolder = OriginalFolder::Exists;
            } else if (stored.missing.gone) {
                // The original folder is gone: only a folder chosen by hand can take the
                // document, and the user goes on to choose one.
                m_originalFolder = OriginalFolder::Gone;
                m_originalFolderRadioButton->setEnabled(false);
                m_selectedFolderRadioButton->setChecked(true);
            } else {
                // Not read: Next reads it again, and says why when it still cannot.
                m_originalFolder = OriginalFolder::Unknown;
            }
            emit completeChanged();
        });
}

void RestoreDocumentSelectDocumentWizardPage::revisionsListWidgetItemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const QVariant data = item->data(DeletedDocumentRole);
    if (!data.canConvert<qelt::data::Document>())
        return;
    const qelt::data::Document revision = data.value<qelt::data::Document>();
    DocumentRevisionDialog dialog(utils::ShownText(revision.document_name()),
        QString::fromStdString(revision.sys_period().from()),
        QString::fromStdString(revision.document_body()), this);
    modal::exec(dialog);
}

bool RestoreDocumentSelectDocumentWizardPage::isComplete() const
{
    if (m_check.checking)
        return false;
    const QList<QTableWidgetItem*> documents = m_documentsTableWidget->selectedItems();
    if (documents.isEmpty() || m_revisionsListWidget->selectedItems().isEmpty())
        return false;
    if (!documents.first()->data(DeletedDocumentRole).canConvert<qelt::data::Document>())
        return false;
    // Whether the original folder can take the document is known once its read is in.
    return m_selectedFolderRadioButton->isChecked() || m_originalFolder != OriginalFolder::Reading;
}

void RestoreDocumentSelectDocumentWizardPage::warn(const QString& text)
{
    modal::warning(this, tr("RestoreDocumentSelectFolderWizardPageTitle"), text, QMessageBox::Ok);
}

bool RestoreDocumentSelectDocumentWizardPage::validatePage()
{
    // The check below found the folder free and went on: the page is left.
    if (m_check.checked) {
        m_check.checked = false;
        return true;
    }
    if (m_check.checking)
        return false;
    QWizard* owner = wizard();
    owner->setProperty("document", QVariant());
    owner->setProperty("documentFolderId", QVariant());
    owner->setProperty("documentFolderName", QVariant());

    if (m_documentsTableWidget->selectedItems().isEmpty() || m_revisionsListWidget->selectedItems().isEmpty())
        return false;
    const QVariant data = m_revisionsListWidget->selectedItems().first()->data(DeletedDocumentRole);
    if (!data.canConvert<qelt::data::Document>())
        return false;
    const qelt::data::Document revision = data.value<qelt::data::Document>();
    if (m_selectedFolderRadioButton->isChecked()) {
        owner->setProperty("document", QVariant::fromValue(revision));
        return true;
    }

    const DbId folderId(revision.document_folder_id());
    if (folderId.null() || revision.document_name().empty())
        return false;
    // The folder and the names in it are read; Next waits for them and goes on by itself when
    // the folder can take the document.
    RestoreDocumentWizard::CheckTargetForPage(wizard(), this, m_check, int(folderId),
        revision.document_name(), [this](const QString& why) { warn(why); },
        [this, revision](const qelt::data::Folder& folder) {
            QWizard* owner = wizard();
            owner->setProperty("documentFolderId", folder.folder_id());
            owner->setProperty("documentFolderName", utils::ShownText(folder.folder_name()));
            owner->setProperty("document", QVariant::fromValue(revision));
        });
    return false;
}

int RestoreDocumentSelectDocumentWizardPage::nextId() const
{
    return m_originalFolderRadioButton->isChecked() ? RestoreDocumentWizard::ConfirmationPage
                                                    : RestoreDocumentWizard::SelectFolderPage;
}
