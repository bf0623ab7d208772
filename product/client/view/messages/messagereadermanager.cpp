#include "messagereadermanager.h"

#include "messagereaderview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

#include "opcode.h"

MessageReaderManager::MessageReaderManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, common::opcode::OpenMessageReader)
{ }

MessageReaderManager::~MessageReaderManager() = default;

// The user's own messages open in the editor.
bool MessageReaderManager::opens(const qelt::data::Message& message) const
{
    return messageflags::Received(message);
}

bool MessageReaderManager::raiseWindowsOf(int messageId) const
{
    return messagereadermanager::MessageReaderViewExists(
        messageId, messagereadermanager::ActivateMessageView);
}

AbstractMainWindow* MessageReaderManager::newWindow(const qelt::data::Message& message, common::Opcode) const
{
    return new MessageReaderView(message, nullptr);
}

bool messagereadermanager::MessageReaderViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageReaderView>(messageId, action);
}
