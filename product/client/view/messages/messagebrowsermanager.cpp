/*
 * Answers the bus request for a message browser by creating a window without a parent and showing
 * it; requests with another major opcode are ignored.
 */
#include "messagebrowsermanager.h"

#include "messagebrowserview.h"

#include "client/component/buscodes.h"

MessageBrowserManager::MessageBrowserManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

MessageBrowserManager::~MessageBrowserManager() = default;

void MessageBrowserManager::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode == bus::OpenMessageBrowserRequest)
        attachAndShow(this, new MessageBrowserView(nullptr));
}
