#include "messagereadermanager.h"

#include "messagereaderview.h"
#include "messagewindow_p.h"

#include "gui/window/openwindows.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"


MessageReaderManager::MessageReaderManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageReaderManager::~MessageReaderManager() = default;

void MessageReaderManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode, const std::string& request)
{
    if (majorOpcode == common::opcode::OpenMessageReader)
        handleOpenMessage(request);
}

void MessageReaderManager::receiveReply(common::Opcode majorOpcode, common::Opcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorOpcode == common::opcode::DeleteMessage && majorErcode == 0 && minorErcode == 0)
        handleDeleteMessage(request, reply);
}

void MessageReaderManager::handleOpenMessage(const std::string& request)
{
    qelt::data::OpenMessageRequest open;
    if (!open.ParseFromString(request))
        return;
    const qelt::data::Message& message = open.message();
    // The user's own messages open in the editor.
    if (!message.has_message_user_is_recipient() || !message.message_user_is_recipient())
        return;
    if (messagereadermanager::MessageReaderViewExists(
            message.message_id(), messagereadermanager::ActivateMessageView))
        return;
    auto* view = new MessageReaderView(message, nullptr);
    if (connectView(view))
        view->show();
    else
        delete view; // never shown: it would only stand in for the message's window
}

void MessageReaderManager::handleDeleteMessage(const std::string& request, const std::string& reply)
{
    // A refused delete leaves the message, and its readers with it.
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (remove.ParseFromString(request) && removed.ParseFromString(reply)
        && messagewindow::CarriedOut(removed))
        messagereadermanager::MessageReaderViewExists(
            remove.message_id(), messagereadermanager::CloseMessageView);
}

bool messagereadermanager::MessageReaderViewExists(int messageId, MessageAction action)
{
    return openwindows::actOn<MessageReaderView>(
        [messageId](const MessageReaderView& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}
