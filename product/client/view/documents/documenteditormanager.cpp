#include "documenteditormanager.h"

#include "documenteditorview.h"

#include "client/component/buscodes.h"
#include "gui/recordids.h"
#include "gui/replyverdict.h"
#include "gui/window/openwindows.h"

#include "documentkey3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"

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

void DocumentEditorManager::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    // An editor opens from the reply to an open, whichever window asked: the browser, a key
    // opener; the one judge decides, on the reply's own error pair, whether it is one to open.
    // An editor whose document ends closes on the news of it, as every window does.
    if (minorOpcode != common::tag::OpenDocument
        || (majorOpcode != common::opcode::SelectDocumentKey && majorOpcode != common::opcode::SelectDocument))
        return;
    const replyverdict::Judged judged = replyverdict::judge(majorOpcode, majorErcode, minorErcode, reply);
    if (majorOpcode == common::opcode::SelectDocumentKey)
        handleSelectDocumentKeyReply(request, judged);
    else
        handleSelectDocumentReply(request, judged);
}

void DocumentEditorManager::handleSelectDocumentReply(const std::string& request, const replyverdict::Judged& judged)
{
    qelt::data::SelectDocumentRequest select;
    const auto* documents = dynamic_cast<const qelt::data::SelectDocumentReply*>(judged.reply.get());
    if (judged.verdict != replyverdict::Verdict::Done || !documents || !select.ParseFromString(request)
        || !select.has_document_id())
        return;
    // An open asks for one document: that one opens, and nothing else the reply carries.
    const qelt::data::Document* document = recordids::Requested(documents->document(), select.document_id(),
        documentId, "DocumentEditorManager: open-document reply");
    if (document)
        openOrRaise(*document, document->document_security_descriptor());
}

void DocumentEditorManager::handleSelectDocumentKeyReply(
    const std::string& request, const replyverdict::Judged& judged)
{
    qelt::data::SelectDocumentKeyRequest select;
    const auto* keys = dynamic_cast<const qelt::data::SelectDocumentKeyReply*>(judged.reply.get());
    if (judged.verdict != replyverdict::Verdict::Done || !keys || !select.ParseFromString(request)
        || keys->document_key_size() != 1)
        return;
    // The key's descriptor decides what the holder may do; the document keeps its own. A key to
    // another document than the one asked for opens nothing.
    const qelt::data::DocumentKey* key = recordids::Requested(keys->document_key(),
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
