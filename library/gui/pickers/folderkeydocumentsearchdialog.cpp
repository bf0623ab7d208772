/*
 * Searches the document keys of the current user within one folder. The folder, the registry's
 * user and the dialog's controls form the request; search() sends it, and listKeys() turns a
 * usable reply into rows that carry their DocumentKey for selectedDocumentKeys() to read back. As
 * in any such delayed exchange, the check from startSearch() decides whether an answer still
 * counts when it arrives.
 */
#include "folderkeydocumentsearchdialog.h"

#include "gui/window/directexchange.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/recordids.h"
#include "gui/utils.h"
#include "searchcriteria_p.h"
#include "searchtableview.h"

#include "core/lib/registry.h"
#include "database/lib/dbtimestamp.h"

#include "opcode.h"
#include "selectdocumentkeyreply3.pb.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVariant>

FolderKeyDocumentSearchDialog::FolderKeyDocumentSearchDialog(
    const qelt::data::FolderKey& key, QWidget* parent)
    : DocumentSearchDialog(parent)
    , m_folderKey(key)
    , m_searchSubfoldersCheckBox(new QCheckBox(tr("SearchSubfolders"), this))
{
    m_searchSubfoldersCheckBox->setObjectName(QStringLiteral("searchSubfoldersCheckBox"));
    setWindowTitle(tr("WindowTitle").arg(utils::ShownText(m_folderKey.folder_key_folder().folder_name())));
    addToCriteriaMode(m_searchSubfoldersCheckBox);
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
        &FolderKeyDocumentSearchDialog::search);
}

FolderKeyDocumentSearchDialog::~FolderKeyDocumentSearchDialog() = default;

qelt::data::SelectDocumentKeyRequest FolderKeyDocumentSearchDialog::getSelectDocumentKeyRequest() const
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_folder_id(m_folderKey.folder_key_folder().folder_id());
    // The user is read from the registry for each request, while the folder comes from the copy of
    // the key made at construction.
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    request.set_logical_operator(allCriteria() ? qelt::data::SelectDocumentKeyRequest::LOGICAL_AND
                                               : qelt::data::SelectDocumentKeyRequest::LOGICAL_OR);
    request.set_search_subfolders(m_searchSubfoldersCheckBox->isChecked());
    searchcriteria::addDocumentCriteria(
        request, searchcriteria::readCriteria(*m_criteriaTableView->getStandardItemModel()));
    return request;
}

void FolderKeyDocumentSearchDialog::search()
{
    m_resultTableWidget->setFocus();
    listselection::sendListing(getSelectDocumentKeyRequest())
        .then(this, [this, stillAsked = startSearch()](const auto& answer) {
            if (!stillAsked())
                return;
            const auto* reply = answer.reply();
            // A failed answer, or one without a reply to read, leaves here, before listKeys() and
            // its clearing of the table.
            if (!answer.done() || !reply) {
                tellSearchFailed(answer.whyNotDone());
                return;
            }
            listKeys(answer, *reply);
        });
}

// Replaces the rows by the keys of one reply. The reply must be the one that answer owns, since
// answer's shared pointer is what keeps the listed records valid. Listable keeps the first record
// of each valid document id, so two keys for document 7 give one row, made from the earlier one.
void FolderKeyDocumentSearchDialog::listKeys(
    const Answer& answer, const qelt::data::SelectDocumentKeyReply& reply)
{
    clearResults();
    listResults(std::shared_ptr<const void>(answer.judged.reply),
        recordids::Listable(
            reply.document_key(),
            [](const qelt::data::DocumentKey& key) { return key.document_key_document().document_id(); },
            "FolderKeyDocumentSearchDialog: document keys"),
        [this](const qelt::data::DocumentKey& key) {
            const qelt::data::Document& document = key.document_key_document();
            const DbTimestamp creation(document.document_creation_date());
            const DbTimestamp modification(document.document_modification_date());
            // One invalid date is enough to end up here, even if the other is fine. The row gets
            // no texts and an empty QVariant, which selectedDocumentKeys() skips by its type test.
            if (!creation.isValid() || !modification.isValid()) {
                // Nothing to show or select for a key whose document lacks its dates.
                appendResultRow({}, DocumentKeyRole, QVariant());
                return;
            }
            // Keeps the row number so that the name cell can be found again for the font change
            // below.
            const int row = appendResultRow(
                {QString::fromStdString(document.document_name()),
                    QString::fromStdString(creation.toLocalStringOrEmpty(DbTimestamp::RfcForm, nullptr)),
                    QString::fromStdString(modification.toLocalStringOrEmpty(DbTimestamp::RfcForm, nullptr))},
                DocumentKeyRole, QVariant::fromValue(key));
            // Only the lowest bit counts: properties of 1 or 3 make the name bold, 0 or 2 do not,
            // and neither does a key whose properties field is unset.
            if (key.has_document_key_properties() && (key.document_key_properties() & 1)) {
                QTableWidgetItem* const nameItem = m_resultTableWidget->item(row, 0);
                // Starts from the item's present font, so the weight changes and family and size
                // stay as they are.
                QFont font = nameItem->font();
                font.setWeight(QFont::Bold);
                nameItem->setFont(font);
            }
        });
}

qelt::data::DocumentKeys FolderKeyDocumentSearchDialog::selectedDocumentKeys() const
{
    qelt::data::DocumentKeys keys;
    for (const QTableWidgetItem* item : m_resultTableWidget->selectedItems()) {
        const QVariant record = item->data(DocumentKeyRole);
        // The list holds cells, not rows, and some may carry no key. Without this exact type test,
        // value() would turn such a cell into a default-constructed DocumentKey in the result.
        if (record.metaType() == QMetaType::fromType<qelt::data::DocumentKey>())
            *keys.add_document_key() = record.value<qelt::data::DocumentKey>();
    }
    return keys;
}
