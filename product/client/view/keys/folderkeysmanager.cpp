#include "folderkeysmanager.h"

#include "folderkeysview.h"

#include "client/component/buscodes.h"

FolderKeysManager::FolderKeysManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

FolderKeysManager::~FolderKeysManager() = default;

void FolderKeysManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode != bus::OpenFolderKeysRequest)
        return;
    auto* view = new FolderKeysView(nullptr);
    connectView(view);
    view->show();
}
