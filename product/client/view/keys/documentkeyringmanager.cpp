#include "documentkeyringmanager.h"

#include "documentkeyringview.h"
#include "keyringmanagertemplate_p.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

// What the shared keyring manager needs of the document keyrings.
struct DocumentKeyringManagerTraits
{
    using View = DocumentKeyringView;
    using SelectRequest = qelt::data::SelectDocumentKeyRequest;
    using SelectReply = qelt::data::SelectDocumentKeyReply;
    static constexpr common::Opcode SelectOpcode = common::opcode::SelectDocumentKey;
    // The tag with which the document browser asks for a document's keys to open its keyring.
    static constexpr common::Opcode KeyringTag = common::tag::DocumentKeyring;
    static constexpr auto keyAdded = &View::addDocumentKey;

    static int objectId(const SelectRequest& select) { return select.document_key_document_id(); }
    static const std::string& objectName(const SelectRequest& select)
    {
        return select.document_key_document_name();
    }
    static const auto& keys(const SelectReply& reply) { return reply.document_key(); }
    static int holderId(const qelt::data::DocumentKey& key) { return key.document_key_user().user_id(); }
    static constexpr const char* Listing = "DocumentKeyringView: keys";
    // A document keyring lists its keys in the order of the reply.
    static void order(SelectReply&) { }
    static bool keyringExists(int documentId, int action)
    {
        return documentkeyringmanager::DocumentKeyringViewExists(documentId, action);
    }
};

template class KeyringManagerTemplate<DocumentKeyringManagerTraits>;

bool documentkeyringmanager::DocumentKeyringViewExists(int documentId, int action)
{
    return keyringmanager::actOnKeyrings(&DocumentKeyringView::getDocumentId, documentId, action);
}
