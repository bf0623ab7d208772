#include "documentbrowsermanager.h"

#include "documentbrowserview.h"

#include "openfolderkeyrequest3.pb.h"

#include "opcode.h"

namespace {

constexpr common::Opcode NewBrowserTag = 1;
constexpr common::Opcode FolderKeyBrowserTag = -36;

} // namespace

DocumentBrowserManager::DocumentBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentBrowserManager::~DocumentBrowserManager() = default;

void DocumentBrowserManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (majorOpcode != common::opcode::OpenDocumentBrowser)
        return;
    if (minorOpcode == NewBrowserTag) {
        auto* browser = new DocumentBrowserView;
        connectView(browser);
        browser->show();
    } else if (minorOpcode == FolderKeyBrowserTag) {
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
