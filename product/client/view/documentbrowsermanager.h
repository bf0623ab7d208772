#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the document browsers.
class DocumentBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowserManager)

public:
    explicit DocumentBrowserManager(ApplicationComponent* applicationComponent);
    ~DocumentBrowserManager() override;
};
