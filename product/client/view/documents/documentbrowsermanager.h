#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the document browsers: (-26, 1) opens an empty browser, (-26, -36) with an
// OpenFolderKeyRequest one browser per folder key, each opening its key. It keeps no list of
// windows.
class DocumentBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowserManager)

public:
    explicit DocumentBrowserManager(ApplicationComponent* applicationComponent);
    ~DocumentBrowserManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
