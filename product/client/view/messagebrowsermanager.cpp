/*
 * Passes the application component to AbstractViewManager and adds no behaviour here.
 */
#include "client/view/messagebrowsermanager.h"

MessageBrowserManager::MessageBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageBrowserManager::~MessageBrowserManager() = default;
