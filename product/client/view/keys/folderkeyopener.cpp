#include "folderkeyopener.h"

#include "keyopener_p.h"

#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeyvalidator.h"
#include "gui/window/abstractmainwindow.h"

#include "openfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

bool FolderKeyOpener::mayOpen(AbstractMainWindow* browser) const
{
    return keyopener::CheckKeyFor<FolderKeyValidator>(FolderKeyReader(m_key), browser);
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
