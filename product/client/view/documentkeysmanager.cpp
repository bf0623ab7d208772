/*
 * Forwards the application component to AbstractViewManager; the rest is inherited.
 */
#include "client/view/documentkeysmanager.h"

DocumentKeysManager::DocumentKeysManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentKeysManager::~DocumentKeysManager() = default;
