#include "documentkeysmanager.h"

#include "documentkeysview.h"

#include "client/component/buscodes.h"

DocumentKeysManager::DocumentKeysManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentKeysManager::~DocumentKeysManager() = default;

void DocumentKeysManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode != bus::OpenDocumentKeysRequest)
        return;
    auto* view = new DocumentKeysView(nullptr);
    connectView(view);
    view->show();
}
