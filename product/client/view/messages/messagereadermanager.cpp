/*
 * Opens a reader for a received message unless one is already open, in which case the search for
 * it also raises it. The search goes over windows by message id, so no state is kept here.
 */
#include "messagereadermanager.h"

#include "messagereaderview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

MessageReaderManager::MessageReaderManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

MessageReaderManager::~MessageReaderManager() = default;

void MessageReaderManager::openOrRaise(const WindowBus* bus, const qelt::data::Message& message,
    const std::optional<MessageAddressees>& addressees)
{
    // The order matters: the second test activates what it finds, so it must run only for a
    // received message.
    if (!messageflags::Received(message)
        || messagereadermanager::MessageReaderViewExists(
            message.message_id(), messagereadermanager::ActivateMessageView))
        return;
    attachAndShow(of<MessageReaderManager>(bus), new MessageReaderView(message, addressees));
}

bool messagereadermanager::MessageReaderViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageReaderView>(messageId, action);
}
