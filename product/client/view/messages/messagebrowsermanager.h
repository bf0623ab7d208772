#pragma once

#include "client/component/abstractviewmanager.h"

namespace qelt::data {
class Message;
}

// The view manager of the message browsers: every local request -29 opens one more browser
// window, and a received message opened in the reader (-43) is marked read by one browser, the
// one that opened it; every browser shows the mark once it is made. It keeps no list of windows;
// it finds them among the application's top-level widgets.
class MessageBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserManager)

public:
    explicit MessageBrowserManager(ApplicationComponent* applicationComponent);
    ~MessageBrowserManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

private:
    void handleNewMessageBrowser();
    void handleOpenMessage(const std::string& request);
};
