#include "documenteditormanager.h"

#include "documenteditorview.h"

#include "client/component/buscodes.h"
#include "gui/recordids.h"
#include "gui/replyverdict.h"
#include "gui/window/openwindows.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "documentkey3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sqldiagrec3.pb.h"

#include "opcode.h"
#include "tag.h"

namespace {

int documentId(const qelt::data::Document& document)
{
    return document.document_id();
}

int keyDocumentId(const qelt::data::DocumentKey& key)
{
    return key.document_key_document().document_id();
}

} // namespace

DocumentEditorManager::DocumentEditorManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentEditorManager::~DocumentEditorManager() = default;

void DocumentEditorManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode == bus::EditorOptionsChangedRequest)
        emit deliverEvent(bus::EditorOptionsEvent, 1, std::string());
}

void DocumentEditorManager::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    if (majorOpcode == common::opcode::DeleteDocument) {
        // Only a delete the server carried out closes the editors, as the one judge says; a
        // refused one leaves them open.
        qelt::data::DeleteDocumentRequest remove;
        if (remove.ParseFromString(request) && remove.has_document_id()
            && replyverdict::judge(majorOpcode, 0, 0, reply).verdict == replyverdict::Verdict::Done)
            documenteditormanager::DocumentEditorViewExists(
                remove.document_id(), documenteditormanager::CloseDeleted);
    } else if (majorOpcode == common::opcode::SelectDocumentKey && minorOpcode == common::tag::OpenDocument) {
        handleSelectDocumentKeyReply(request, reply);
    } else if (majorOpcode == common::opcode::SelectDocument && minorOpcode == common::tag::OpenDocument) {
        handleSelectDocumentReply(request, reply);
    }
}

void DocumentEditorManager::handleSelectDocumentReply(const std::string& request, const std::string& reply)
{
    qelt::data::SelectDocumentRequest select;
    qelt::data::SelectDocumentReply documents;
    if (!select.ParseFromString(request) || !documents.ParseFromString(reply))
        return;
    if (documents.sql_diag_rec().sqlc() != 0 || !select.has_document_id())
        return;
    // An open asks for one document: that one opens, and nothing else the reply carries.
    const qelt::data::Document* document = recordids::Requested(
        documents.document(), select.document_id(), documentId, "DocumentEditorManager: open-document reply");
    if (document)
        openOrRaise(*document, document->document_security_descriptor());
}

void DocumentEditorManager::handleSelectDocumentKeyReply(const std::string& request, const std::string& reply)
{
    qelt::data::SelectDocumentKeyRequest select;
    qelt::data::SelectDocumentKeyReply keys;
    if (!select.ParseFromString(request) || !keys.ParseFromString(reply))
        return;
    if (keys.sql_diag_rec().sqlc() != 0 || keys.document_key_size() != 1)
        return;
    // The key's descriptor decides what the holder may do; the document keeps its own. A key to
    // another document than the one asked for opens nothing.
    const qelt::data::DocumentKey* key = recordids::Requested(keys.document_key(),
        select.document_key_document_id(), keyDocumentId, "DocumentEditorManager: open-key reply");
    if (key)
        openOrRaise(key->document_key_document(), key->document_key_security_descriptor());
}

void DocumentEditorManager::openOrRaise(
    const qelt::data::Document& document, const qelt::data::SecurityDescriptor& descriptor)
{
    if (documenteditormanager::DocumentEditorViewExists(document.document_id(), documenteditormanager::Raise))
        return;
    auto* editor = new DocumentEditorView(document, descriptor);
    connectView(editor);
    editor->show();
}

bool documenteditormanager::DocumentEditorViewExists(int documentId, int action)
{
    return openwindows::actOn<DocumentEditorView>(
        [documentId](
            const DocumentEditorView& editor) { return editor.getDocument().document_id() == documentId; },
        static_cast<openwindows::Act>(action));
}
