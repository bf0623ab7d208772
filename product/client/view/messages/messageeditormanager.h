#pragma once

#include "messagewindowmanager.h"

// The view manager of the message editors: the local request -41 opens one of the user's own
// messages in an editor (tag NewMessage: one the client has just created), or raises the editor
// already open on it. It keeps no list of windows; it finds them among the application's top-level
// widgets by the id of their message.
class MessageEditorManager : public MessageWindowManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageEditorManager)

public:
    explicit MessageEditorManager(ApplicationComponent* applicationComponent);
    ~MessageEditorManager() override;

private:
    bool opens(const qelt::data::Message& message) const override;
    bool raiseWindowsOf(int messageId) const override;
    AbstractMainWindow* newWindow(const qelt::data::Message& message, common::Opcode tag) const override;
};

namespace messageeditormanager {

enum MessageAction {
    TestMessageView = 0, // only tell whether one is open
    ActivateMessageView = 1, // activate and raise every one found
    CloseMessageView = 2, // close every one found
    CloseDeletedMessageView = 3, // close every one found, its message deleted
};

// Whether an editor of the message is open; acts on every one found.
bool MessageEditorViewExists(int messageId, MessageAction action);

} // namespace messageeditormanager
