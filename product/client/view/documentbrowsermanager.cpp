/*
 * Gives the application component to AbstractViewManager and adds no behaviour itself.
 */
#include "client/view/documentbrowsermanager.h"

DocumentBrowserManager::DocumentBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentBrowserManager::~DocumentBrowserManager() = default;
