/*
 * Passes the application component to the base view manager and adds nothing further.
 */
#include "client/view/usergroupbrowsermanager.h"

UserGroupBrowserManager::UserGroupBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

UserGroupBrowserManager::~UserGroupBrowserManager() = default;
