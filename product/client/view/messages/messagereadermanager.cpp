#include "messagereadermanager.h"

#include "messagereaderview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

#include "opcode.h"

namespace {

// The user's own messages open in the editor.
bool opensInReader(const qelt::data::Message& message)
{
    return messagewindow::Received(message);
}

const MessageWindowManagerTraits readerTraits {common::opcode::OpenMessageReader, opensInReader,
    messagewindowmanager::WindowsOf<MessageReaderView>, messagereadermanager::ActivateMessageView,
    messagereadermanager::CloseMessageView, messagewindowmanager::NewWindow<MessageReaderView>};

} // namespace

MessageReaderManager::MessageReaderManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, readerTraits)
{ }

MessageReaderManager::~MessageReaderManager() = default;

bool messagereadermanager::MessageReaderViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageReaderView>(messageId, action);
}
