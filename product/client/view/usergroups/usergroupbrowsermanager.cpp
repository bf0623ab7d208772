#include "usergroupbrowsermanager.h"

#include "usergroupbrowserview.h"

#include "client/component/buscodes.h"

UserGroupBrowserManager::UserGroupBrowserManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

UserGroupBrowserManager::~UserGroupBrowserManager() = default;

void UserGroupBrowserManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode != bus::OpenUserGroupBrowserRequest)
        return;
    // Built without a parent: each window is top-level and lives until it is closed. It loads
    // the groups and lists the first group's members while it is built.
    auto* view = new UserGroupBrowserView(nullptr);
    connectView(view);
    view->show();
}
