#pragma once

#include "gui/replyverdict.h"

#include "client/component/abstractviewmanager.h"

namespace qelt::data {
class Document;
class SecurityDescriptor;
} // namespace qelt::data

// The view manager of the document editors and of their shared editor options: a select reply
// tagged -35 that the judge finds done opens the requested document in an editor (or raises the
// one open), whatever else it carries, a select-document-key reply tagged -35 with one key to the
// requested document opens that document under the key's descriptor, and the options request -57
// becomes the event -47. An editor whose document ends closes itself on the news of it. It keeps
// no list of windows.
class DocumentEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorManager)

public:
    explicit DocumentEditorManager(ApplicationComponent* applicationComponent);
    ~DocumentEditorManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;

private:
    void handleSelectDocumentReply(const std::string& request, const replyverdict::Judged& judged);
    void handleSelectDocumentKeyReply(const std::string& request, const replyverdict::Judged& judged);
    void openOrRaise(const qelt::data::Document& document, const qelt::data::SecurityDescriptor& descriptor);
};

namespace documenteditormanager {

// What DocumentEditorViewExists does with the editors of the document it finds.
// CloseDeleted closes them as editors whose document was deleted: nothing can be saved any more.
enum Action { TestOnly = 0, Raise = 1, Close = 2, CloseDeleted = 3 };

// Whether an editor of the document is open; raises or closes every such editor on request.
bool DocumentEditorViewExists(int documentId, int action);

} // namespace documenteditormanager
