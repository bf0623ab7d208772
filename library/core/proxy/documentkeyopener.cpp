#include "core/proxy/documentkeyopener.h"

#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"

#include "documentkey3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <QPointer>

namespace {

// The tags under which the document editor's manager and the document browsers recognise the
// replies.
constexpr common::Opcode SelectDocumentKeyTag = -35;
constexpr common::Opcode UpdateDocumentKeyTag = -33;

} // namespace

DocumentKeyOpener::DocumentKeyOpener(const qelt::data::DocumentKey& key)
    : QWidget(nullptr)
    , m_reader(key)
{ }

DocumentKeyOpener::~DocumentKeyOpener() = default;

bool DocumentKeyOpener::open(AbstractMainWindow* window) const
{
    return documentkeyopener::OpenDocumentKey(m_reader, window);
}

bool documentkeyopener::OpenDocumentKey(const DocumentKeyReader& reader, AbstractMainWindow* window)
{
    if (!window)
        return false;
    const QPointer<AbstractMainWindow> guard(window);
    if (!keyopener::CheckKey<DocumentKeyValidator, qelt::data::DocumentKey>(reader, window) || !guard)
        return false;

    // A copy: the reply delivered inside the first request may replace the caller's record.
    const qelt::data::DocumentKey key = reader;

    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_user_id(Registry::instance()->getUser().user_id());
    select.set_document_key_document_id(reader.documentId());
    std::string payload;
    if (!select.SerializeToString(&payload))
        return false;
    emit window->deliverRequest(common::opcode::SelectDocumentKey, SelectDocumentKeyTag, payload);

    if ((key.document_key_properties() & (1 << DocumentKeyProxy::PropertyNew)) && guard) {
        qelt::data::UpdateDocumentKeyRequest update;
        qelt::data::DocumentKey* opened = update.mutable_document_key();
        opened->CopyFrom(key);
        opened->set_document_key_properties(
            key.document_key_properties() & ~(1 << DocumentKeyProxy::PropertyNew));
        std::string updatePayload;
        if (update.SerializeToString(&updatePayload))
            emit window->deliverRequest(
                common::opcode::UpdateDocumentKey, UpdateDocumentKeyTag, updatePayload);
    }
    return true;
}
