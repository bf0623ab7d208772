/*
 * Checks a folder key on the client and, only when it passes, sends one request through the window
 * that asked, either for the folder's contents or for a new browser on the key.
 */
#include "core/proxy/folderkeyopener.h"

#include "core/proxy/folderkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"

#include "folderkey3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

bool FolderKeyOpener::openInBrowser(AbstractMainWindow* browser) const
{
    if (!keyopener::CheckKeyFor<FolderKeyValidator>(m_reader, browser))
        return false;
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    // The key's folder goes in as the parent, since what is wanted is the content beneath it.
    request.set_folder_parent_id(m_reader.folderId());
    return keyopener::Reached(browser->requests().sendAndWait(
        common::opcode::SelectFolderKey, common::tag::FolderKeyList, request));
}

bool FolderKeyOpener::openInNewBrowser(AbstractMainWindow* list) const
{
    if (!keyopener::CheckKeyFor<FolderKeyValidator>(m_reader, list))
        return false;
    qelt::data::OpenFolderKeyRequest request;
    // The whole key is copied into the request, because the new browser needs it for its own
    // check.
    request.add_folder_key()->CopyFrom(static_cast<const qelt::data::FolderKey&>(m_reader));
    return keyopener::Reached(list->requests().sendAndWait(
        common::opcode::OpenDocumentBrowser, common::tag::OpenFolderKey, request));
}

// Runs the check alone and sends nothing, for callers that hold a reader and make their own
// request.
bool folderkeyopener::CheckFolderKey(const FolderKeyReader& reader, QWidget* window)
{
    return keyopener::CheckKey<FolderKeyValidator>(reader, window);
}
