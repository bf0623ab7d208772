#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the folder keyrings, where an owner manages the keys of a folder.
class FolderKeyringManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringManager)

public:
    explicit FolderKeyringManager(ApplicationComponent* applicationComponent);
    ~FolderKeyringManager() override;
};
