#pragma once

#include "heldkeysmanager.h"

// The view manager of the lists of the document keys the user holds: every local request -27
// opens one more list, which fills itself.
class DocumentKeysManager : public HeldKeysManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysManager)

public:
    explicit DocumentKeysManager(ApplicationComponentBase* bus);
    ~DocumentKeysManager() override;

private:
    AbstractMainWindow* createView() override;
};
