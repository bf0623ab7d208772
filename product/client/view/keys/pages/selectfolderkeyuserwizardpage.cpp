#include "selectfolderkeyuserwizardpage.h"

#include "client/view/keys/keyholders_p.h"
#include "client/view/keys/wizards/createfolderkeywizard.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

namespace {

// Who holds a key to the folder, asked when the wizard builds its pages.
QList<int> holders(const CreateFolderKeyWizard* wizard)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(wizard ? wizard->getFolderId() : 0);
    qelt::data::SelectFolderKeyReply reply;
    QList<int> users;
    if (keyholders::select(common::opcode::SelectFolderKey, request, reply)) {
        for (const qelt::data::FolderKey& key : reply.folder_key())
            users << (key.has_folder_key_user() ? key.folder_key_user().user_id() : 0);
    }
    return users;
}

} // namespace

SelectFolderKeyUserWizardPage::SelectFolderKeyUserWizardPage(CreateFolderKeyWizard* parent)
    : SelectKeyUserWizardPage(
        parent, tr("SelectFolderKeyUserWizardPageTitle"), tr("SelectFolderKeyUserWizardPageSubTitle"))
{
    initializeWidgets(holders(parent));
}

SelectFolderKeyUserWizardPage::~SelectFolderKeyUserWizardPage() = default;
