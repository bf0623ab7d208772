#pragma once

#include "client/component/abstractviewmanager.h"

namespace qelt::data {
class Document;
class SecurityDescriptor;
} // namespace qelt::data

// The view manager of the document editors and of their shared editor options: a select reply
// tagged -35 opens the requested document in an editor (or raises the one open), whatever else
// it carries, a select-document-key reply tagged -35 with one key to the requested document
// opens that document under the key's descriptor, a delete that
// the server carried out closes the editors of the document, and the options request -57 becomes
// the event -47. It keeps no list of windows.
class DocumentEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorManager)

public:
    explicit DocumentEditorManager(ApplicationComponent* applicationComponent);
    ~DocumentEditorManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;

private:
    void handleSelectDocumentReply(const std::string& request, const std::string& reply);
    void handleSelectDocumentKeyReply(const std::string& request, const std::string& reply);
    void openOrRaise(const qelt::data::Document& document, const qelt::data::SecurityDescriptor& descriptor);
};

namespace documenteditormanager {

// What DocumentEditorViewExists does with the editors of the document it finds.
// CloseDeleted closes them as editors whose document was deleted: nothing can be saved any more.
enum Action { TestOnly = 0, Raise = 1, Close = 2, CloseDeleted = 3 };

// Whether an editor of the document is open; raises or closes every such editor on request.
bool DocumentEditorViewExists(int documentId, int action);

} // namespace documenteditormanager
