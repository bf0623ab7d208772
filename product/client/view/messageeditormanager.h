#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the message editors.
class MessageEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageEditorManager)

public:
    explicit MessageEditorManager(ApplicationComponent* applicationComponent);
    ~MessageEditorManager() override;
};
