#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

// The view manager of the lists of the folder keys the user holds: every local request -28
// opens one more list, which fills itself.
class FolderKeysManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysManager)

public:
    explicit FolderKeysManager(ApplicationComponent* applicationComponent);
    ~FolderKeysManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
