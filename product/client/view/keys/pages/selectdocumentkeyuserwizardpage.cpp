#include "selectdocumentkeyuserwizardpage.h"

#include "client/view/keys/keyholders_p.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"

namespace {

// Who holds a key to the document, asked when the wizard builds its pages.
QList<int> holders(const CreateDocumentKeyWizard* wizard)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(wizard ? wizard->getDocumentId() : 0);
    qelt::data::SelectDocumentKeyReply reply;
    QList<int> users;
    if (keyholders::select(common::opcode::SelectDocumentKey, request, reply)) {
        for (const qelt::data::DocumentKey& key : reply.document_key())
            users << (key.has_document_key_user() ? key.document_key_user().user_id() : 0);
    }
    return users;
}

} // namespace

SelectDocumentKeyUserWizardPage::SelectDocumentKeyUserWizardPage(CreateDocumentKeyWizard* parent)
    : SelectKeyUserWizardPage(
        parent, tr("SelectDocumentKeyUserWizardPageTitle"), tr("SelectDocumentKeyUserWizardPageSubTitle"))
{
    initializeWidgets(holders(parent));
}

SelectDocumentKeyUserWizardPage::~SelectDocumentKeyUserWizardPage() = default;
