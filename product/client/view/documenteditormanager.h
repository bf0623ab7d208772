#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the document editors and of their shared editor options.
class DocumentEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditorManager)

public:
    explicit DocumentEditorManager(ApplicationComponent* applicationComponent);
    ~DocumentEditorManager() override;
};
