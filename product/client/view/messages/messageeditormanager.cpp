#include "messageeditormanager.h"

#include "messageeditorview.h"
#include "messagewindow_p.h"
#include "messagewindowmanager_p.h"

#include "opcode.h"

namespace {

// Received messages open in the reader; a message the server never gave an id does not exist,
// so there is nothing to edit.
bool opensInEditor(const qelt::data::Message& message)
{
    return !messagewindow::Received(message) && message.message_id() != 0;
}

// An editor whose message was deleted closes as a deleted record's window, whose closing questions
// offer no way to stay; a reader has nothing to save and simply closes.
const MessageWindowManagerTraits editorTraits {common::opcode::OpenMessageEditor, opensInEditor,
    messagewindowmanager::WindowsOf<MessageEditorView>, messageeditormanager::ActivateMessageView,
    messageeditormanager::CloseDeletedMessageView, messagewindowmanager::NewWindow<MessageEditorView>};

} // namespace

MessageEditorManager::MessageEditorManager(ApplicationComponent* applicationComponent)
    : MessageWindowManager(applicationComponent, editorTraits)
{ }

MessageEditorManager::~MessageEditorManager() = default;

bool messageeditormanager::MessageEditorViewExists(int messageId, MessageAction action)
{
    return messagewindowmanager::WindowsOf<MessageEditorView>(messageId, action);
}
