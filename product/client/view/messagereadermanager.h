#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the readers of received messages.
class MessageReaderManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderManager)

public:
    explicit MessageReaderManager(ApplicationComponent* applicationComponent);
    ~MessageReaderManager() override;
};
