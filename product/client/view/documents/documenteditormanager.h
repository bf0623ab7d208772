#pragma once

#include "client/component/abstractviewmanager.h"

#include <functional>

template <typename Reply> struct Typed;
class DocumentEditorView;

namespace qelt::data {
class Document;
class DocumentKey;
class SecurityDescriptor;
class SelectDocumentReply;
} // namespace qelt::data

// The view manager of the document editors and of their shared editor options: the options
// request -57 becomes the event -47. An editor opens from the continuation of the read of its
// document (the browser's open, a key opener's), through openOrRaise. An editor whose document
// ends closes itself on the news of it. It keeps no list of windows.
class DocumentEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorManager)

public:
    explicit DocumentEditorManager(ApplicationComponentBase* bus);
    ~DocumentEditorManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

    // Opens the document in an editor under the descriptor (the document's own, or the key's it
    // was read through), or raises the editor open on it. A new editor is attached to the bus,
    // that of the window that asks.
    static void openOrRaise(const WindowBus* bus, const qelt::data::Document& document,
        const qelt::data::SecurityDescriptor& descriptor);
    // Opens the document the key lends its holder in an editor under the key's descriptor, which
    // reads the document through the key, or raises the editor open on it.
    static void openOrRaise(const WindowBus* bus, const qelt::data::DocumentKey& key);

private:
    // Shows the editor that make opens on the document, attached to the bus, unless one is open
    // on it already (that one is raised).
    static void openOrRaiseEditor(
        const WindowBus* bus, int documentId, const std::function<DocumentEditorView*()>& make);
};

namespace documenteditormanager {

// What DocumentEditorViewExists does with the editors of the document it finds.
// CloseDeleted closes them as editors whose document was deleted: nothing can be saved any more.
enum Action { TestOnly = 0, Raise = 1, Close = 2, CloseDeleted = 3 };

// Whether an editor of the document is open; raises or closes every such editor on request.
bool DocumentEditorViewExists(int documentId, int action);

// The document that the answer to a read of it (tagged OpenDocument) gives to open: the first
// under the id asked for, when the read was done; null otherwise. An open asks for one
// document: whatever else the reply carries is left out, and logged under `what`.
const qelt::data::Document* RequestedDocument(
    const Typed<qelt::data::SelectDocumentReply>& answer, int documentId, const char* what);

} // namespace documenteditormanager
