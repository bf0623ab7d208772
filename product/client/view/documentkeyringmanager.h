#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the document keyrings, where an owner manages the keys of a document.
class DocumentKeyringManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringManager)

public:
    explicit DocumentKeyringManager(ApplicationComponent* applicationComponent);
    ~DocumentKeyringManager() override;
};
