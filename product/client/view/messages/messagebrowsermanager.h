#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the message browsers: every local request -29 opens one more browser
// window. A browser opens the messages it lists itself, through the reader's and the editor's
// managers, and marks a received one read as the continuation of its own open. It keeps no list
// of windows.
class MessageBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserManager)

public:
    explicit MessageBrowserManager(ApplicationComponentBase* bus);
    ~MessageBrowserManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
