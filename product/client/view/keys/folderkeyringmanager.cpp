#include "folderkeyringmanager.h"

#include "folderkeyringview.h"
#include "keyringmanagertemplate_p.h"

#include "core/proxy/userreader.h"

#include "selectfolderkeyreply3.pb.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
    // Each holder's name is made once, not at each comparison of the sort, and holders of one
    // name keep the order of the reply. std::string compares bytes as unsigned characters,
    // whatever the locale.
    static void order(std::vector<const qelt::data::FolderKey*>& keys)
    {
        std::vector<std::pair<std::string, const qelt::data::FolderKey*>> named;
        named.reserve(keys.size());
        for (const qelt::data::FolderKey* key : keys)
            named.emplace_back(UserReader(key->folder_key_user()).displayNameAlphabetical(), key);
        std::stable_sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < named.size(); ++i)
            keys[i] = named[i].second;
    }
    static bool keyringExists(int folderId, int action)
    {
        return folderkeyringmanager::FolderKeyringViewExists(folderId, action);
    }
};

template class KeyringManagerTemplate<FolderKeyringManagerTraits>;

void FolderKeyringManager::openOrRaise(const WindowBus* bus, int folderId, const std::string& folderName,
    std::shared_ptr<const qelt::data::SelectFolderKeyReply> keys)
{
    openOrRaiseKeyring(bus, folderId, folderName, std::move(keys));
}

bool folderkeyringmanager::FolderKeyringViewExists(int folderId, int action)
{
    return keyringmanager::actOnKeyrings(&FolderKeyringView::getFolderId, folderId, action);
}
