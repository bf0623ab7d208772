#include "folderkeyringmanager.h"

#include "folderkeyringview.h"
#include "keyringmanagertemplate_p.h"

#include "core/proxy/userreader.h"

#include "selectfolderkeyreply3.pb.h"

#include <algorithm>

// What the shared keyring manager needs of the folder keyrings.
struct FolderKeyringManagerTraits
{
    using View = FolderKeyringView;
    using SelectReply = qelt::data::SelectFolderKeyReply;
    static constexpr auto keyAdded = &View::addFolderKey;

    static const auto& keys(const SelectReply& reply) { return reply.folder_key(); }
    static int holderId(const qelt::data::FolderKey& key) { return key.folder_key_user().user_id(); }
    static constexpr const char* Listing = "FolderKeyringView: keys";
    // Unlike a document keyring, a folder keyring lists its keys in the alphabetical order of
    // their holders.
    static void order(SelectReply& reply)
    {
        std::sort(reply.mutable_folder_key()->begin(), reply.mutable_folder_key()->end(),
            folderkeyringmanager::FolderKeyUserLessThan);
    }
    static bool keyringExists(int folderId, int action)
    {
        return folderkeyringmanager::FolderKeyringViewExists(folderId, action);
    }
};

template class KeyringManagerTemplate<FolderKeyringManagerTraits>;

void FolderKeyringManager::openOrRaise(
    int folderId, const std::string& folderName, const qelt::data::SelectFolderKeyReply& keys)
{
    openOrRaiseKeyring(folderId, folderName, keys);
}

bool folderkeyringmanager::FolderKeyringViewExists(int folderId, int action)
{
    return keyringmanager::actOnKeyrings(&FolderKeyringView::getFolderId, folderId, action);
}

bool folderkeyringmanager::FolderKeyUserLessThan(
    const qelt::data::FolderKey& a, const qelt::data::FolderKey& b)
{
    // std::string compares bytes as unsigned characters, whatever the locale.
    return UserReader(a.folder_key_user()).displayNameAlphabetical()
        < UserReader(b.folder_key_user()).displayNameAlphabetical();
}
