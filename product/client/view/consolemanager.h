#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the console, the client's first window.
class ConsoleManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleManager)

public:
    explicit ConsoleManager(ApplicationComponent* applicationComponent);
    ~ConsoleManager() override;
};
