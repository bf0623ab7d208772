#pragma once

#include "client/component/abstractviewmanager.h"

namespace qelt::data {
class Message;
}

// The view manager of the message editors: the browser's open of one of the user's own messages,
// and the continuation of a create of one (a new message, a reply, a forward), open it in an
// editor, or raise the editor already open on it (openOrRaise). It keeps no list of windows; it
// finds them among the application's top-level widgets by the id of their message.
class MessageEditorManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageEditorManager)

public:
    explicit MessageEditorManager(ApplicationComponentBase* bus);
    ~MessageEditorManager() override;

    // Opens one of the user's own messages in an editor, or raises the editor open on it;
    // received messages open in the reader, and a message the server never gave an id does not
    // exist. created: the client has just created the message, which holds nothing more to read.
    // A new editor is attached to the bus, that of the window that asks.
    static void openOrRaise(const WindowBus* bus, const qelt::data::Message& message, bool created = false);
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
