/*
 * Searches the documents of one folder: the dialog's controls become a SelectDocumentRequest, the
 * answer comes back later through a callback, and its records become result rows. Each row stores
 * its Document under DocumentRole, from where selectedDocuments() reads it back. Apply starts
 * search(), and an answer is used only while the check obtained from startSearch() still holds.
 */
#include "folderdocumentsearchdialog.h"

#include "gui/window/directexchange.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/utils.h"
#include "searchcriteria_p.h"
#include "searchtableview.h"

#include "core/lib/registry.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVariant>

FolderDocumentSearchDialog::FolderDocumentSearchDialog(const qelt::data::Folder& folder, QWidget* parent)
    : DocumentSearchDialog(parent)
    , m_folder(folder)
    , m_searchSubfoldersCheckBox(new QCheckBox(tr("SearchSubfolders"), this))
{
    m_searchSubfoldersCheckBox->setObjectName(QStringLiteral("searchSubfoldersCheckBox"));
    // The user's own home folder is titled with a translated name instead of its stored one.
    const bool homeFolder = m_folder.folder_id() == Registry::instance()->getUser().user_folder_id();
    setWindowTitle(
        tr("WindowTitle")
            .arg(homeFolder ? Linguist::tr("HomeFolder") : utils::ShownText(m_folder.folder_name())));
    addToCriteriaMode(m_searchSubfoldersCheckBox);
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
        &FolderDocumentSearchDialog::search);
}

FolderDocumentSearchDialog::~FolderDocumentSearchDialog() = default;

qelt::data::SelectDocumentRequest FolderDocumentSearchDialog::getSelectDocumentRequest() const
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_folder_id(m_folder.folder_id());
    request.set_search_subfolders(m_searchSubfoldersCheckBox->isChecked());
    request.set_logical_operator(allCriteria() ? qelt::data::SelectDocumentRequest::LOGICAL_AND
                                               : qelt::data::SelectDocumentRequest::LOGICAL_OR);
    searchcriteria::addDocumentCriteria(
        request, searchcriteria::readCriteria(*m_criteriaTableView->getStandardItemModel()));
    return request;
}

void FolderDocumentSearchDialog::search()
{
    m_resultTableWidget->setFocus();
    // Old rows go at once, so they are not taken for results of the new search while its answer is
    // on the way.
    clearResults();
    listselection::sendListing(getSelectDocumentRequest())
        .then(this, [this, stillAsked = startSearch()](const Typed<qelt::data::SelectDocumentReply>& answer) {
            // When the check fails, the answer is no longer wanted and must leave the table and
            // its messages alone.
            if (!stillAsked())
                return;
            // Runs before the answer is judged, so a failed search also ends with an empty table.
            clearResults();
            if (const auto* reply = answer.reply(); answer.done() && reply) {
                // Listable hands out pointers to records inside the reply, so shared ownership of
                // the reply goes along to keep them valid while the rows are made.
                listResults(std::shared_ptr<const void>(answer.judged.reply),
                    recordids::Listable(
                        reply->document(),
                        [](const qelt::data::Document& document) { return document.document_id(); },
                        "FolderDocumentSearchDialog: documents"),
                    [this](const qelt::data::Document& document) {
                        // The QVariant holds a copy of the record, so the row stays usable after
                        // the reply is gone.
                        appendResultRow(
                            {QString::fromStdString(document.document_name()),
                                searchcriteria::localDateText(document.document_creation_date()),
                                searchcriteria::localDateText(document.document_modification_date())},
                            DocumentRole, QVariant::fromValue(document));
                    });
            }
            if (!answer.done())
                tellSearchFailed(answer.whyNotDone());
        });
}

qelt::data::Documents FolderDocumentSearchDialog::selectedDocuments() const
{
    qelt::data::Documents documents;
    for (const QTableWidgetItem* item : m_resultTableWidget->selectedItems()) {
        const QVariant record = item->data(DocumentRole);
        // selectedItems() reports cells, not rows. A cell without a Document, such as one whose
        // data is an empty QVariant, fails this type test and adds nothing to the result.
        if (record.metaType() == QMetaType::fromType<qelt::data::Document>())
            *documents.add_document() = record.value<qelt::data::Document>();
    }
    return documents;
}
