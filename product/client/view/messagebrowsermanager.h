#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the message browsers.
class MessageBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserManager)

public:
    explicit MessageBrowserManager(ApplicationComponent* applicationComponent);
    ~MessageBrowserManager() override;
};
