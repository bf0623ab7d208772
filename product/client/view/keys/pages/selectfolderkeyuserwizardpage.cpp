/*
 * Asks, while the page is being built, for the keys of the wizard's folder and passes each key's
 * user id to the base page, which takes those users out of its picker before it lists any.
 */
#include "selectfolderkeyuserwizardpage.h"

#include "client/view/keys/wizards/createfolderkeywizard.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

SelectFolderKeyUserWizardPage::SelectFolderKeyUserWizardPage(CreateFolderKeyWizard* parent)
    : SelectKeyUserWizardPage(
        parent, tr("SelectFolderKeyUserWizardPageTitle"), tr("SelectFolderKeyUserWizardPageSubTitle"))
{
    // Who holds a key to the folder already, asked as the wizard builds its pages.
    qelt::data::SelectFolderKeyRequest request;
    // A page built without a wizard asks for folder id 0.
    request.set_folder_key_folder_id(parent ? parent->getFolderId() : 0);
    askHolders(
        request,
        [](const qelt::data::SelectFolderKeyReply& reply) -> const auto& { return reply.folder_key(); },
        [](const qelt::data::FolderKey& key) {
            // A key without a user adds id 0 to the holders.
            return key.has_folder_key_user() ? key.folder_key_user().user_id() : 0;
        });
}

SelectFolderKeyUserWizardPage::~SelectFolderKeyUserWizardPage() = default;
