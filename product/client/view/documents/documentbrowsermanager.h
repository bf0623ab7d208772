#pragma once

#include "client/component/abstractviewmanager.h"

namespace qelt::data {
class FolderKey;
}

// The view manager of the document browsers: the console's (-26, 1) opens an empty browser, and
// the list of the user's folder keys opens a browser on a key through openFolderKey. It keeps no
// list of windows.
class DocumentBrowserManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowserManager)

public:
    explicit DocumentBrowserManager(ApplicationComponentBase* bus);
    ~DocumentBrowserManager() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

    // Opens a new browser on the folder key, attached to the bus (that of the window that asks),
    // which checks the key again as it opens it.
    static void openFolderKey(const WindowBus* bus, const qelt::data::FolderKey& key);

private:
    // A new browser, attached to the bus and shown.
    static class DocumentBrowserView* openBrowser(const DocumentBrowserManager* manager);
};
