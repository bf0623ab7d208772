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

// An editor whose message was deleted closes as a deleted record's window, whose closing
// questions offer no way to stay.
void MessageEditorManager::closeWindowsOfDeleted(int messageId) const
{
    messageeditormanager::MessageEditorViewExists(messageId, messageeditormanager::CloseDeletedMessageView);
}

AbstractMainWindow* MessageEditorManager::newWindow(const qelt::data::Message& message) const
{
    return new MessageEditorView(message, nullptr);
}

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageEditorView>(messageId, action);
}
