#include "core/proxy/documentkeyopener.h"

#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"

#include "documentkey3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"


namespace {

// The tags under which the document editor's manager and the document browsers recognise the
// replies.
constexpr common::Opcode SelectDocumentKeyTag = -35;
constexpr common::Opcode UpdateDocumentKeyTag = -33;

} // namespace

bool DocumentKeyOpener::open(AbstractMainWindow* window) const
{
    return documentkeyopener::OpenDocumentKey(m_reader, window);
}

bool documentkeyopener::OpenDocumentKey(const DocumentKeyReader& reader, AbstractMainWindow* window)
{
    if (!keyopener::CheckKeyFor<DocumentKeyValidator>(reader, window))
        return false;

    // A copy: the reply delivered inside the first request may replace the caller's record.
    const qelt::data::DocumentKey key = reader;

    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_user_id(Registry::instance()->getUser().user_id());
    select.set_document_key_document_id(reader.documentId());
    if (!keyopener::Send(window, common::opcode::SelectDocumentKey, SelectDocumentKeyTag, select))
        return false;

    // Only a document key loses its "new" mark on the server when it is opened.
    if ((key.document_key_properties() & (1 << DocumentKeyProxy::PropertyNew)) && !window->isClosing()) {
        // The key's ids and its properties alone: the terms and records the listing held are
        // the owner's, and may have changed since.
        qelt::data::UpdateDocumentKeyRequest update;
        qelt::data::DocumentKey* opened = update.mutable_document_key();
        opened->mutable_document_key_document()->set_document_id(key.document_key_document().document_id());
        opened->mutable_document_key_user()->set_user_id(key.document_key_user().user_id());
        opened->set_document_key_properties(
            key.document_key_properties() & ~(1 << DocumentKeyProxy::PropertyNew));
        keyopener::Send(window, common::opcode::UpdateDocumentKey, UpdateDocumentKeyTag, update);
    }
    return true;
}
