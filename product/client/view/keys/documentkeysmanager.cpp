/*
 * Gives the shared held-keys manager the request code it answers to and a new parentless list
 * window per createView call.
 */
#include "documentkeysmanager.h"

#include "documentkeysview.h"

#include "client/component/buscodes.h"

DocumentKeysManager::DocumentKeysManager(ApplicationComponentBase* bus)
    : HeldKeysManager(bus, bus::OpenDocumentKeysRequest)
{ }

DocumentKeysManager::~DocumentKeysManager() = default;

AbstractMainWindow* DocumentKeysManager::createView()
{
    return new DocumentKeysView(nullptr);
}
