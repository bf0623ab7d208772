/*
 * Lists the logged-on user's document keys and keeps the rows in step with the client's record
 * news. listKeys selects by the user's id and emits addDocumentKey, which the constructor has tied
 * to the tree. recordNews then drops or merges rows by document id alone, which is enough because
 * the user holds one key to a document.
 */
#include "documentkeysview.h"

#include "documentkeyopener.h"
#include "documentkeyspanetreewidget.h"

#include "core/lib/registry.h"
#include "gui/settings.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

// Unlike the folder list, the View action texts come from the shared context.
DocumentKeysView::DocumentKeysView(QWidget* parent)
    : HeldKeysView(parent,
        {&staticMetaObject, "OpenDocument", "OpenDocumentStatusTip", "OpenDocumentToolTip",
            SLOT(openDocument()), "DocumentKeysViewTitle", "document_text_lock.png",
            "documentKeysPaneTreeWidget", "Linguist"})
    , m_tree(new DocumentKeysPaneTreeWidget(this))
{
    // Connected before initialize, so that a key emitted from there on already finds the tree
    // listening.
    connect(this, &DocumentKeysView::addDocumentKey, m_tree, &DocumentKeysPaneTreeWidget::addDocumentKey);
    initialize(m_tree);
}

DocumentKeysView::~DocumentKeysView()
{
    // In this body the object still counts as a DocumentKeysView; in a base destructor its class
    // would be the base's.
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void DocumentKeysView::listKeys()
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    // The user holds one key to a document.
    listKeysBy(
        common::tag::DocumentKeys, request,
        [](const qelt::data::SelectDocumentKeyReply& reply) -> const auto& { return reply.document_key(); },
        [](const qelt::data::DocumentKey& key) { return key.document_key_document().document_id(); },
        "DocumentKeysView: keys", [this](const qelt::data::DocumentKey& key) { emit addDocumentKey(key); });
}

void DocumentKeysView::recordNews(const RecordNotice& notice)
{
    const int self = Registry::instance()->getUser().user_id();
    if (notice.change == RecordNotice::Change::Gone) {
        // The end of a document ends the key to it, whoever is named; the end of a key counts only
        // for its holder. If the user is 7, the end of user 9's key to document 12 leaves the row
        // of document 12 in place.
        const GoneRecord& record = notice.ids;
        if (record.kind == GoneRecord::Kind::Document
            || (record.kind == GoneRecord::Kind::DocumentKey && record.userId == self))
            dropKeys<qelt::data::DocumentKey>([documentId = record.id](const qelt::data::DocumentKey& key) {
                return key.document_key_document().document_id() == documentId;
            });
        return;
    }
    // Another holder's key must stop here: the match below looks at the document only and would
    // merge that key into the user's own row.
    const auto* changed = notice.as<qelt::data::DocumentKey>();
    if (!changed || changed->document_key_user().user_id() != self)
        return;
    const int documentId = changed->document_key_document().document_id();
    mergeIntoKeys<qelt::data::DocumentKey>(
        [documentId](const qelt::data::DocumentKey& key) {
            return key.document_key_document().document_id() == documentId;
        },
        *changed);
}

// A document that did not open is told by the opener, over this list.
void DocumentKeysView::openDocument()
{
    if (const std::optional<qelt::data::DocumentKey> key = currentKey<qelt::data::DocumentKey>())
        DocumentKeyOpener(*key).open(this);
}
