#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"

#include "gui/window/openwindows.h"

#include "opcode.h"

namespace {

// Received messages open in the reader; a message the server never gave an id does not exist,
// so there is nothing to edit.
bool opensInEditor(const qelt::data::Message& message)
{
    return !messagewindow::Received(message) && message.message_id() != 0;
}

bool editorsOf(int messageId, int action)
{
    return messageeditormanager::MessageEditorViewExists(
        messageId, static_cast<messageeditormanager::MessageAction>(action));
}

AbstractMainWindow* newEditor(const qelt::data::Message& message)
{
    return new MessageEditorView(message, nullptr);
}

// An editor whose message was deleted closes as a deleted record's window, whose closing questions
// offer no way to stay; a reader has nothing to save and simply closes.
const MessageWindowManagerTraits editorTraits {common::opcode::OpenMessageEditor, opensInEditor, editorsOf,
    messageeditormanager::ActivateMessageView, messageeditormanager::CloseDeletedMessageView, newEditor};

} // namespace

MessageEditorManager::MessageEditorManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, editorTraits)
{ }

MessageEditorManager::~MessageEditorManager() = default;

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return openwindows::actOn<MessageEditorView>(
        [messageId](const MessageEditorView& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}
