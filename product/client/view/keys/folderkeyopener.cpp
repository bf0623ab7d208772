#include "folderkeyopener.h"

#include "keyopener_p.h"

#include "core/lib/registry.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeyvalidator.h"
#include "gui/window/abstractmainwindow.h"

#include "openfolderkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

bool FolderKeyOpener::openInBrowser(AbstractMainWindow* browser, std::function<void(const Answer&)> listed) const
{
    const FolderKeyReader reader(m_key);
    if (!keyopener::CheckKeyFor<FolderKeyValidator>(reader, browser))
        return false;
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    request.set_folder_parent_id(reader.folderId());
    browser->requests()
        .send(common::opcode::SelectFolderKey, common::tag::FolderKeyList, request)
        .then(browser, std::move(listed));
    return true;
}

bool FolderKeyOpener::openInNewBrowser(AbstractMainWindow* list) const
{
    if (!keyopener::CheckKeyFor<FolderKeyValidator>(FolderKeyReader(m_key), list))
        return false;
    qelt::data::OpenFolderKeyRequest request;
    request.add_folder_key()->CopyFrom(m_key);
    // A request of the client's own: the browser's manager opens the browser as it hears it.
    list->requests().send(common::opcode::OpenDocumentBrowser, common::tag::OpenFolderKey, request);
    return true;
}
