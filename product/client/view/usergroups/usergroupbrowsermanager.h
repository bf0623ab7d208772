#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the "My Groups" windows: every local request -31 opens one more window,
// attached below the executive bus. It keeps no list of its windows and closes none; they close
// and delete themselves.
class UserGroupBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserGroupBrowserManager)

public:
    explicit UserGroupBrowserManager(ApplicationComponentBase* bus);
    ~UserGroupBrowserManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
