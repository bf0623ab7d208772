#pragma once

#include "messagewindowmanager.h"

// The view manager of the message readers: the local request -43 opens a received message in a
// reader, or raises the reader already open on it. It keeps no list of windows; it finds them among
// the application's top-level widgets by the id of their message.
class MessageReaderManager : public MessageWindowManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderManager)

public:
    explicit MessageReaderManager(ApplicationComponent* applicationComponent);
    ~MessageReaderManager() override;

private:
    bool opens(const qelt::data::Message& message) const override;
    bool raiseWindowsOf(int messageId) const override;
    AbstractMainWindow* newWindow(const qelt::data::Message& message, common::Opcode tag) const override;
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
