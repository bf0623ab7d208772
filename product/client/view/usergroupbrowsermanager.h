#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the user-group browsers.
class UserGroupBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserGroupBrowserManager)

public:
    explicit UserGroupBrowserManager(ApplicationComponent* applicationComponent);
    ~UserGroupBrowserManager() override;
};
