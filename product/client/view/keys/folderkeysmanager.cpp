/*
 * Binds the shared request handling to the folder key list: the opcode it answers and the window
 * it makes.
 */
#include "folderkeysmanager.h"

#include "folderkeysview.h"

#include "client/component/buscodes.h"

FolderKeysManager::FolderKeysManager(ApplicationComponentBase* bus)
    : HeldKeysManager(bus, bus::OpenFolderKeysRequest)
{ }

FolderKeysManager::~FolderKeysManager() = default;

AbstractMainWindow* FolderKeysManager::createView()
{
    return new FolderKeysView(nullptr);
}
