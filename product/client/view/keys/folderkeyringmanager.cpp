#include "folderkeyringmanager.h"

#include "folderkeyringview.h"
#include "keyringmanagertemplate_p.h"

#include "core/proxy/userreader.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <algorithm>

// What the shared keyring manager needs of the folder keyrings.
struct FolderKeyringManagerTraits
{
    using View = FolderKeyringView;
    using SelectRequest = qelt::data::SelectFolderKeyRequest;
    using SelectReply = qelt::data::SelectFolderKeyReply;
    static constexpr common::Opcode SelectOpcode = common::opcode::SelectFolderKey;
    // The tag with which the document browser asks for a folder's keys to open its keyring.
    static constexpr common::Opcode KeyringTag = common::tag::FolderKeyring;
    static constexpr auto keyAdded = &View::addFolderKey;

    static int objectId(const SelectRequest& select) { return select.folder_key_folder_id(); }
    static const std::string& objectName(const SelectRequest& select)
    {
        return select.folder_key_folder_name();
    }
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
