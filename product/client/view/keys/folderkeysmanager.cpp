#include "folderkeysmanager.h"

#include "folderkeysview.h"

#include "client/component/buscodes.h"

FolderKeysManager::FolderKeysManager(ApplicationComponent* applicationComponent)
    : HeldKeysManager(applicationComponent, bus::OpenFolderKeysRequest)
{ }

FolderKeysManager::~FolderKeysManager() = default;

AbstractMainWindow* FolderKeysManager::createView()
{
    return new FolderKeysView(nullptr);
}
