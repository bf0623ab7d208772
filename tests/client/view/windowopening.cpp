/*
 * Opens editor, keyring and reader windows for tests through the same managers the client code
 * provides. The document and keyring helpers send a select request through the asking window's
 * ledger and open the window from the reply callback, on that window's bus. They return nothing,
 * so a caller can't tell from the call whether a window opened. Messages need no request, because
 * the caller already holds one.
 */
#include "windowopening.h"

#include "client/view/documents/documenteditormanager.h"
#include "client/view/keys/documentkeyringmanager.h"
#include "client/view/keys/folderkeyringmanager.h"
#include "client/view/messages/messageeditormanager.h"
#include "client/view/messages/messagereadermanager.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/requestledger.h"

#include "document3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "tag.h"

#include <utility>

namespace talvessa::test {

void openDocumentEditor(AbstractMainWindow* asking, int documentId)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(documentId);
    asking->requests()
        .send(common::tag::OpenDocument, request)
        .then(asking, [asking, documentId](const Typed<qelt::data::SelectDocumentReply>& answer) {
            // A null result opens nothing. The id is passed along with the answer so the lookup
            // knows which document was asked for.
            if (const qelt::data::Document* read
                = documenteditormanager::RequestedDocument(answer, documentId, "test: open-document reply"))
                DocumentEditorManager::openOrRaise(
                    asking->bus(), *read, read->document_security_descriptor());
        });
}

void openDocumentKeyring(AbstractMainWindow* asking, int documentId, const std::string& name)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(documentId);
    request.set_document_key_document_name(name);
    asking->requests()
        .send(common::tag::DocumentKeyring, request)
        .then(asking, [asking, documentId, name](const Typed<qelt::data::SelectDocumentKeyReply>& answer) {
            if (auto keys = answer.sharedReply(); answer.done() && keys)
                DocumentKeyringManager::openOrRaise(asking->bus(), documentId, name, std::move(keys));
        });
}

void openFolderKeyring(AbstractMainWindow* asking, int folderId, const std::string& name)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(folderId);
    request.set_folder_key_folder_name(name);
    asking->requests()
        .send(common::tag::FolderKeyring, request)
        .then(asking, [asking, folderId, name](const Typed<qelt::data::SelectFolderKeyReply>& answer) {
            // Opens only when the reply is done and its pointer is non-null; the local pointer is
            // then moved into the manager.
            if (auto keys = answer.sharedReply(); answer.done() && keys)
                FolderKeyringManager::openOrRaise(asking->bus(), folderId, name, std::move(keys));
        });
}

bool openMessage(const WindowBus* bus, int majorOpcode, const qelt::data::Message& message)
{
    // True means the opcode matched one of the two; any other value opens nothing and gives false.
    if (majorOpcode == common::opcode::OpenMessageReader)
        MessageReaderManager::openOrRaise(bus, message);
    else if (majorOpcode == common::opcode::OpenMessageEditor)
        MessageEditorManager::openOrRaise(bus, message);
    else
        return false;
    return true;
}

} // namespace talvessa::test
