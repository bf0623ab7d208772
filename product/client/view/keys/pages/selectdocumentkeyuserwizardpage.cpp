/*
 * Asks for the existing keys of the wizard's document while the page is being built, and tells the
 * base page how to read the user ids out of the reply.
 */
#include "selectdocumentkeyuserwizardpage.h"

#include "client/view/keys/wizards/createdocumentkeywizard.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"

SelectDocumentKeyUserWizardPage::SelectDocumentKeyUserWizardPage(CreateDocumentKeyWizard* parent)
    : SelectKeyUserWizardPage(
        parent, tr("SelectDocumentKeyUserWizardPageTitle"), tr("SelectDocumentKeyUserWizardPageSubTitle"))
{
    // Who holds a key to the document already, asked as the wizard builds its pages.
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(parent ? parent->getDocumentId() : 0);
    // The first accessor returns a reference into the reply, so the key list is valid only as long
    // as the reply.
    askHolders(
        request,
        [](const qelt::data::SelectDocumentKeyReply& reply) -> const auto& { return reply.document_key(); },
        [](const qelt::data::DocumentKey& key) {
            // A key without a user yields 0.
            return key.has_document_key_user() ? key.document_key_user().user_id() : 0;
        });
}

SelectDocumentKeyUserWizardPage::~SelectDocumentKeyUserWizardPage() = default;
