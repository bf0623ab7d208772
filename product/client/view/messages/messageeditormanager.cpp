/*
 * Opens an editor on one of the user's messages and attaches it to the asking window's bus, unless
 * one open on the same id could be raised instead.
 */
#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

#include "client/view/textleft_p.h"

MessageEditorManager::MessageEditorManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

MessageEditorManager::~MessageEditorManager() = default;

void MessageEditorManager::openOrRaise(const WindowBus* bus, const qelt::data::Message& message, bool created)
{
    if (messageflags::Received(message) || message.message_id() == 0
        || messageeditormanager::MessageEditorViewExists(
            message.message_id(), messageeditormanager::ActivateMessageView))
        return;
    // The search above raises what it finds, so received messages and zero ids are ruled out
    // before it runs.
    auto* editor = new MessageEditorView(message, nullptr, created);
    attachAndShow(of<MessageEditorManager>(bus), editor);
    // Copied so that the lambda does not depend on the caller's message.
    const int messageId = message.message_id();
    textleft::offer(editor,
        [messageId](const MessageEditorView& left) { return left.getMessage().message_id() == messageId; });
}

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageEditorView>(messageId, action);
}
