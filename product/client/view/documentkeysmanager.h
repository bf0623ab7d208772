#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the lists of the document keys the user holds.
class DocumentKeysManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysManager)

public:
    explicit DocumentKeysManager(ApplicationComponent* applicationComponent);
    ~DocumentKeysManager() override;
};
