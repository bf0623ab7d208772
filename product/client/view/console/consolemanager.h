#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the console, the client's first window: it opens the console on the
// start-up event. Replies and requests take the base's defaults.
class ConsoleManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleManager)

public:
    explicit ConsoleManager(ApplicationComponentBase* bus);
    ~ConsoleManager() override;

    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
};
