#include "documentkeysview.h"

#include "documentkeyspanetreewidget.h"
#include "heldkeysview_p.h"

#include "core/lib/registry.h"
#include "core/proxy/documentkeyopener.h"
#include "gui/recordids.h"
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
    connect(this, &DocumentKeysView::addDocumentKey, m_tree, &DocumentKeysPaneTreeWidget::addDocumentKey);
    initialize(m_tree);
}

DocumentKeysView::~DocumentKeysView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

QString DocumentKeysView::listKeys()
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    qelt::data::SelectDocumentKeyReply reply;
    if (const QString why
        = heldkeysview::select(common::opcode::SelectDocumentKey, common::tag::DocumentKeys, request, reply);
        !why.isEmpty())
        return why;
    clearList();
    // The user holds one key to a document.
    for (const qelt::data::DocumentKey* key : recordids::Listable(
             reply.document_key(),
             [](const qelt::data::DocumentKey& key) { return key.document_key_document().document_id(); },
             "DocumentKeysView: keys"))
        emit addDocumentKey(*key);
    return QString();
}

void DocumentKeysView::recordGone(const GoneRecord& record)
{
    const int self = Registry::instance()->getUser().user_id();
    if (record.kind != GoneRecord::Kind::Document
        && !(record.kind == GoneRecord::Kind::DocumentKey && record.userId == self))
        return;
    dropKeys<qelt::data::DocumentKey>([&record](const qelt::data::DocumentKey& key) {
        return key.document_key_document().document_id() == record.id;
    });
}

void DocumentKeysView::openDocument()
{
    if (const std::optional<qelt::data::DocumentKey> key = currentKey<qelt::data::DocumentKey>())
        DocumentKeyOpener(*key).open(this);
}

void DocumentKeysView::receiveReply(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string&, common::Ercode, common::Ercode,
    const std::string&)
{
    // An open whose select the gateway held is judged when its reply comes: told then.
    documentkeyopener::TellLateReply(this, majorOpcode, minorOpcode);
}

bool DocumentKeyOpener::open(DocumentKeysView* view) const
{
    return open(static_cast<AbstractMainWindow*>(view));
}
