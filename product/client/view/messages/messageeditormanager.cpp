#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

MessageEditorManager::MessageEditorManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

MessageEditorManager::~MessageEditorManager() = default;

void MessageEditorManager::openOrRaise(const qelt::data::Message& message, bool created)
{
    if (messageflags::Received(message) || message.message_id() == 0
        || messageeditormanager::MessageEditorViewExists(
            message.message_id(), messageeditormanager::ActivateMessageView))
        return;
    attachAndShow(current<MessageEditorManager>(), new MessageEditorView(message, nullptr, created));
}

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageEditorView>(messageId, action);
}
