#include "core/proxy/documentkeyopener.h"

#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "network/messagedispatcher.h"

#include "documentkey3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QtGlobal>

#include <exception>
#include <optional>
#include <string>

namespace {

// The properties word of the user's key to the document as the server holds it now, read by a
// direct exchange; nothing when it cannot be read.
std::optional<int> currentProperties(const qelt::data::SelectDocumentKeyRequest& select)
{
    try {
        std::string payload;
        if (!select.SerializeToString(&payload))
            return std::nullopt;
        MessageDispatcher dispatcher(common::opcode::SelectDocumentKey, common::tag::Plain, payload);
        qelt::data::SelectDocumentKeyReply reply;
        if (!dispatcher.dispatch() || dispatcher.getMajorErcode() != 0 || dispatcher.getMinorErcode() != 0
            || !reply.ParseFromString(dispatcher.getReply()) || reply.sql_diag_rec().sqlc() != 0)
            return std::nullopt;
        for (const qelt::data::DocumentKey& key : reply.document_key()) {
            if (key.document_key_document().document_id() == select.document_key_document_id()
                && key.document_key_user().user_id() == select.document_key_user_id())
                return key.document_key_properties();
        }
    } catch (const std::exception& error) {
        qWarning("DocumentKeyOpener: key not read: %s", error.what());
    }
    return std::nullopt;
}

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
    // The requests concern the key's document, which the window names when it says why it did
    // not open.
    const QString subject = utils::ShownText(key.document_key_document().document_name());
    if (!keyopener::Went(window->requests().send(
            common::opcode::SelectDocumentKey, common::tag::OpenDocument, select, subject)))
        return false;

    // Only a document key loses its "new" mark on the server when it is opened.
    constexpr int NewMark = 1 << DocumentKeyProxy::PropertyNew;
    if (!(key.document_key_properties() & NewMark) || window->isClosing())
        return true;
    // The mark is one bit of the properties word: the word is read as the server holds it now and
    // only that bit is cleared, so that what another session set in it since the listing stays.
    // A word that cannot be read is not written; the key stays marked new.
    const std::optional<int> properties = currentProperties(select);
    if (!properties || !(*properties & NewMark) || window->isClosing())
        return true;
    // The key's ids and its properties alone: the terms and records the listing held are the
    // owner's, and may have changed since.
    qelt::data::UpdateDocumentKeyRequest update;
    qelt::data::DocumentKey* opened = update.mutable_document_key();
    opened->mutable_document_key_document()->set_document_id(key.document_key_document().document_id());
    opened->mutable_document_key_user()->set_user_id(key.document_key_user().user_id());
    opened->set_document_key_properties(*properties & ~NewMark);
    window->requests().send(common::opcode::UpdateDocumentKey, common::tag::UpdateDocumentKey, update, subject);
    return true;
}
