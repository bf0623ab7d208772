#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

// The view manager of the document keyrings, where an owner manages the keys of a document. A
// successful select-document-key reply tagged -34 opens the document's keyring filled with the
// reply's keys, or raises the open one; a successful delete of a document closes its keyring.
class DocumentKeyringManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringManager)

public:
    explicit DocumentKeyringManager(ApplicationComponent* applicationComponent);
    ~DocumentKeyringManager() override;

    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;

private:
    void handleSelectDocumentKeyReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply);
    void handleDeleteDocumentReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply);
};

namespace documentkeyringmanager {

// What to do with the open keyrings of a document.
enum KeyringAction {
    FindKeyring = 0,
    RaiseKeyring = 1,
    CloseKeyring = 2,
};

// Acts on every open keyring of the document; true when there is one.
bool DocumentKeyringViewExists(int documentId, int action);

} // namespace documentkeyringmanager
