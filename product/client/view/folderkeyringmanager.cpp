/*
 * Adds only a distinct type to AbstractViewManager, with no behaviour.
 */
#include "client/view/folderkeyringmanager.h"

FolderKeyringManager::FolderKeyringManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

FolderKeyringManager::~FolderKeyringManager() = default;
