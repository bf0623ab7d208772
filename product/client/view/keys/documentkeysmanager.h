#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

// The view manager of the lists of the document keys the user holds: every local request -27
// opens one more list, which fills itself.
class DocumentKeysManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysManager)

public:
    explicit DocumentKeysManager(ApplicationComponent* applicationComponent);
    ~DocumentKeysManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
