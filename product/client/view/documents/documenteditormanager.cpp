/*
 * Opens a document in an editor window, or raises the editor that already shows it, and turns a
 * change of the editor options into an event. Both openOrRaise overloads meet in
 * openOrRaiseEditor, which looks for an open editor by document id before it builds a new one,
 * connects it to the manager found through the bus and shows it. The free functions search the
 * open windows and pick one document out of a read's answer.
 */
#include "documenteditormanager.h"

#include "documenteditorview.h"

#include "client/component/buscodes.h"
#include "client/view/textleft_p.h"
#include "gui/recordids.h"
#include "gui/window/answer.h"
#include "gui/window/openwindows.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "securitydescriptor3.pb.h"
#include "selectdocumentreply3.pb.h"

DocumentEditorManager::DocumentEditorManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

DocumentEditorManager::~DocumentEditorManager() = default;

void DocumentEditorManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode == bus::EditorOptionsChangedRequest)
        emit deliverEvent(bus::EditorOptionsEvent, 1, std::string());
}

void DocumentEditorManager::openOrRaiseEditor(
    const WindowBus* bus, int documentId, const std::function<DocumentEditorView*()>& make)
{
    if (documenteditormanager::DocumentEditorViewExists(documentId, documenteditormanager::Raise))
        return;
    // make runs only past the check above, so raising an open editor does not build a second
    // window.
    DocumentEditorView* editor = make();
    // The editor opens even when the bus yields no manager; it is then shown unconnected.
    if (const DocumentEditorManager* manager = of<DocumentEditorManager>(bus))
        manager->connectView(editor);
    editor->show();
    textleft::offer(editor, [documentId](const DocumentEditorView& left) {
        return left.getDocument().document_id() == documentId;
    });
}

void DocumentEditorManager::openOrRaise(const WindowBus* bus, const qelt::data::Document& document,
    const qelt::data::SecurityDescriptor& descriptor)
{
    openOrRaiseEditor(
        bus, document.document_id(), [&] { return new DocumentEditorView(document, descriptor); });
}

void DocumentEditorManager::openOrRaise(const WindowBus* bus, const qelt::data::DocumentKey& key)
{
    openOrRaiseEditor(
        bus, key.document_key_document().document_id(), [&] { return new DocumentEditorView(key); });
}

bool documenteditormanager::DocumentEditorViewExists(int documentId, int action)
{
    // The action number is cast straight to openwindows::Act, so Action must keep the same numbers
    // as that enum.
    return openwindows::actOn<DocumentEditorView>(
        [documentId](
            const DocumentEditorView& editor) { return editor.getDocument().document_id() == documentId; },
        static_cast<openwindows::Act>(action));
}

const qelt::data::Document* documenteditormanager::RequestedDocument(
    const Typed<qelt::data::SelectDocumentReply>& answer, int documentId, const char* what)
{
    const auto* documents = answer.reply();
    if (!answer.done() || !documents)
        return nullptr;
    return recordids::Requested(
        documents->document(), documentId,
        [](const qelt::data::Document& listed) { return listed.document_id(); }, what);
}
