/*
 * Hands the application component to AbstractViewManager and adds no behaviour.
 */
#include "client/view/folderkeysmanager.h"

FolderKeysManager::FolderKeysManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

FolderKeysManager::~FolderKeysManager() = default;
