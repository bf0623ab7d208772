#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the lists of the folder keys the user holds.
class FolderKeysManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysManager)

public:
    explicit FolderKeysManager(ApplicationComponent* applicationComponent);
    ~FolderKeysManager() override;
};
