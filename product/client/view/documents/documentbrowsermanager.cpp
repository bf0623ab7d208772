/*
 * Creates browser windows, either empty when the bus asks for one or already on a folder key, and
 * both ways go through openBrowser.
 */
#include "documentbrowsermanager.h"

#include "documentbrowserview.h"

#include "folderkey3.pb.h"

#include "opcode.h"

DocumentBrowserManager::DocumentBrowserManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

DocumentBrowserManager::~DocumentBrowserManager() = default;

void DocumentBrowserManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode == common::opcode::OpenDocumentBrowser)
        openBrowser(this);
}

void DocumentBrowserManager::openFolderKey(const WindowBus* bus, const qelt::data::FolderKey& key)
{
    DocumentBrowserView* browser = openBrowser(of<DocumentBrowserManager>(bus));
    // The key gets its entry in the side pane first, and only then is it opened.
    emit browser->addFolderKeyShortcutItem(key);
    browser->openFolderKey(key);
}

DocumentBrowserView* DocumentBrowserManager::openBrowser(const DocumentBrowserManager* manager)
{
    auto* browser = new DocumentBrowserView;
    // Without a manager the browser is still shown, but unattached.
    if (manager)
        manager->connectView(browser);
    browser->show();
    return browser;
}
