#pragma once

#include "messageviewer.h"

#include "client/component/abstractviewmanager.h"

#include <optional>

namespace qelt::data {
class Message;
}

// The view manager of the message readers: the browser's open of a received message opens it in
// a reader, or raises the reader already open on it (openOrRaise). It keeps no list of windows; it
// finds them among the application's top-level widgets by the id of their message.
class MessageReaderManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderManager)

public:
    explicit MessageReaderManager(ApplicationComponentBase* bus);
    ~MessageReaderManager() override;

    // Opens the received message in a reader, or raises the reader open on it; the user's own
    // messages open in the editor. addressees: whom the message went to, as the window that opens
    // it read them already with its page, which the reader then need not read again. A new reader
    // is attached to the bus, that of the window that asks.
    static void openOrRaise(const WindowBus* bus, const qelt::data::Message& message,
        const std::optional<MessageAddressees>& addressees = std::nullopt);
};

namespace messagereadermanager {

enum MessageAction {
    TestMessageView = 0, // only tell whether one is open
    ActivateMessageView = 1, // activate and raise every one found
    CloseMessageView = 2, // close every one found
};

// Whether a reader of the message is open; acts on every one found.
bool MessageReaderViewExists(int messageId, MessageAction action);

} // namespace messagereadermanager
