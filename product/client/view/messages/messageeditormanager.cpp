#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"

#include "gui/window/openwindows.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"


MessageEditorManager::MessageEditorManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageEditorManager::~MessageEditorManager() = default;

void MessageEditorManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode, const std::string& request)
{
    if (majorOpcode == common::opcode::OpenMessageEditor)
        handleOpenMessage(request);
}

void MessageEditorManager::receiveReply(common::Opcode majorOpcode, common::Opcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorOpcode == common::opcode::DeleteMessage && majorErcode == 0 && minorErcode == 0)
        handleDeleteMessage(request, reply);
}

void MessageEditorManager::handleOpenMessage(const std::string& request)
{
    qelt::data::OpenMessageRequest open;
    if (!open.ParseFromString(request))
        return;
    const qelt::data::Message& message = open.message();
    // Received messages open in the reader.
    if (message.has_message_user_is_recipient() && message.message_user_is_recipient())
        return;
    // A message the server never gave an id does not exist: there is nothing to edit.
    if (message.message_id() == 0)
        return;
    if (messageeditormanager::MessageEditorViewExists(
            message.message_id(), messageeditormanager::ActivateMessageView))
        return;
    auto* view = new MessageEditorView(message, nullptr);
    if (connectView(view))
        view->show();
    else
        delete view; // never shown: it would only stand in for the message's window
}

void MessageEditorManager::handleDeleteMessage(const std::string& request, const std::string& reply)
{
    // A refused delete leaves the message, and its editor with it.
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (remove.ParseFromString(request) && removed.ParseFromString(reply)
        && messagewindow::CarriedOut(removed))
        messageeditormanager::MessageEditorViewExists(
            remove.message_id(), messageeditormanager::CloseDeletedMessageView);
}

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return openwindows::actOn<MessageEditorView>(
        [messageId](const MessageEditorView& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}
