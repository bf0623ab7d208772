#include "messagereadermanager.h"

#include "messagereaderview.h"
#include "messagewindow_p.h"

#include "gui/window/openwindows.h"

#include "opcode.h"

namespace {

// The user's own messages open in the editor.
bool opensInReader(const qelt::data::Message& message)
{
    return messagewindow::Received(message);
}

bool readersOf(int messageId, int action)
{
    return messagereadermanager::MessageReaderViewExists(
        messageId, static_cast<messagereadermanager::MessageAction>(action));
}

AbstractMainWindow* newReader(const qelt::data::Message& message)
{
    return new MessageReaderView(message, nullptr);
}

const MessageWindowManagerTraits readerTraits {common::opcode::OpenMessageReader, opensInReader, readersOf,
    messagereadermanager::ActivateMessageView, messagereadermanager::CloseMessageView, newReader};

} // namespace

MessageReaderManager::MessageReaderManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, readerTraits)
{ }

MessageReaderManager::~MessageReaderManager() = default;

bool messagereadermanager::MessageReaderViewExists(int messageId, MessageAction action)
{
    return openwindows::actOn<MessageReaderView>(
        [messageId](const MessageReaderView& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}
