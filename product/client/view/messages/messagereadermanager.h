#pragma once

#include "client/component/abstractviewmanager.h"

// The view manager of the message readers: the local request -43 opens a received message in a
// reader, or raises the reader already open on it; a successful delete of a message (15) closes its
// readers. It keeps no list of windows; it finds them among the application's top-level widgets by
// the id of their message.
class MessageReaderManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageReaderManager)

public:
    explicit MessageReaderManager(ApplicationComponent* applicationComponent);
    ~MessageReaderManager() override;

public slots:
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

private:
    void handleOpenMessage(const std::string& request);
    void handleDeleteMessage(const std::string& request, const std::string& reply);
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
