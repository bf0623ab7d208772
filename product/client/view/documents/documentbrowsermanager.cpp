#include "documentbrowsermanager.h"

#include "documentbrowserview.h"

#include "openfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

DocumentBrowserManager::DocumentBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentBrowserManager::~DocumentBrowserManager() = default;

void DocumentBrowserManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (majorOpcode != common::opcode::OpenDocumentBrowser)
        return;
    if (minorOpcode == common::tag::Plain) {
        auto* browser = new DocumentBrowserView;
        connectView(browser);
        browser->show();
    } else if (minorOpcode == common::tag::OpenFolderKey) {
        qelt::data::OpenFolderKeyRequest keys;
        if (!keys.ParseFromString(request))
            return;
        for (const qelt::data::FolderKey& key : keys.folder_key()) {
            auto* browser = new DocumentBrowserView;
            connectView(browser);
            browser->show();
            emit browser->addFolderKeyShortcutItem(key);
            browser->openFolderKey(key);
        }
    }
}
