#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

#include "opcode.h"

MessageEditorManager::MessageEditorManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, common::opcode::OpenMessageEditor)
{ }

MessageEditorManager::~MessageEditorManager() = default;

// Received messages open in the reader; a message the server never gave an id does not exist,
// so there is nothing to edit.
bool MessageEditorManager::opens(const qelt::data::Message& message) const
{
    return !messageflags::Received(message) && message.message_id() != 0;
}

bool MessageEditorManager::raiseWindowsOf(int messageId) const
{
    return messageeditormanager::MessageEditorViewExists(
        messageId, messageeditormanager::ActivateMessageView);
}

AbstractMainWindow* MessageEditorManager::newWindow(const qelt::data::Message& message, common::Opcode tag) const
{
    return new MessageEditorView(message, nullptr, tag == common::tag::NewMessage);
}

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageEditorView>(messageId, action);
}
