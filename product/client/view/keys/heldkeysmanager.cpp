/*
 * Opens a new window for each request that carries the opcode fixed at construction and ignores
 * others; the subclass makes the window, which is connected before it is shown.
 */
#include "heldkeysmanager.h"

#include "gui/window/abstractmainwindow.h"

HeldKeysManager::HeldKeysManager(ApplicationComponent* applicationComponent, common::Opcode openRequest)
    : AbstractViewManager(applicationComponent)
    , m_openRequest(openRequest)
{ }

HeldKeysManager::~HeldKeysManager() = default;

void HeldKeysManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode != m_openRequest)
        return;
    AbstractMainWindow* view = createView();
    connectView(view);
    view->show();
}
