/*
 * Fits the shared keyring manager to document keys: the traits supply the view, the reply and the
 * reading of a key, while the public functions forward to the shared code.
 */
#include "documentkeyringmanager.h"

#include "documentkeyringview.h"
#include "keyringmanagertemplate_p.h"

#include "selectdocumentkeyreply3.pb.h"

#include <utility>
#include <vector>

// What the shared keyring manager needs of the document keyrings.
struct DocumentKeyringManagerTraits
{
    using View = DocumentKeyringView;
    using SelectReply = qelt::data::SelectDocumentKeyReply;
    // A member pointer lets the shared code name the view's addDocumentKey without depending on
    // its name.
    static constexpr auto keyAdded = &View::addDocumentKey;

    static const auto& keys(const SelectReply& reply) { return reply.document_key(); }
    static int holderId(const qelt::data::DocumentKey& key) { return key.document_key_user().user_id(); }
    static constexpr const char* Listing = "DocumentKeyringView: keys";
    // A document keyring lists its keys in the order of the reply.
    static void order(std::vector<const qelt::data::DocumentKey*>&) { }
    static bool keyringExists(int documentId, int action)
    {
        return documentkeyringmanager::DocumentKeyringViewExists(documentId, action);
    }
};

// The header only declares the traits, so the template is instantiated here, below their
// definition.
template class KeyringManagerTemplate<DocumentKeyringManagerTraits>;

void DocumentKeyringManager::openOrRaise(const WindowBus* bus, int documentId,
    const std::string& documentName, std::shared_ptr<const qelt::data::SelectDocumentKeyReply> keys)
{
    // The move passes on this share of the reply instead of adding another.
    openOrRaiseKeyring(bus, documentId, documentName, std::move(keys));
}

bool documentkeyringmanager::DocumentKeyringViewExists(int documentId, int action)
{
    return keyringmanager::actOnKeyrings(&DocumentKeyringView::getDocumentId, documentId, action);
}
