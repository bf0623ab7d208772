#pragma once

#include "heldkeysmanager.h"

// The view manager of the lists of the folder keys the user holds: every local request -28
// opens one more list, which fills itself.
class FolderKeysManager : public HeldKeysManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysManager)

public:
    explicit FolderKeysManager(ApplicationComponentBase* bus);
    ~FolderKeysManager() override;

private:
    AbstractMainWindow* createView() override;
};
