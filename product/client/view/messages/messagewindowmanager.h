#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

namespace qelt::data {
class Message;
}

// What the message editor's and the message reader's managers do alike, written once: a local
// open request raises the window already open on its message, or opens a new one; a delete of a
// message that the server carried out closes its windows. The managers keep no list of windows;
// they find them among the application's top-level widgets by the id of their message. Each
// manager names the request that opens its windows and tells which messages open in them, how
// its open windows are found and raised or closed, and how a new one is made.
class MessageWindowManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageWindowManager)

public:
    ~MessageWindowManager() override;

public slots:
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

protected:
    // `openOpcode` is the local request that opens a window of the message it carries.
    MessageWindowManager(ApplicationComponent* applicationComponent, common::Opcode openOpcode);

private:
    // Whether the message opens in this kind of window; the other manager opens the rest.
    virtual bool opens(const qelt::data::Message& message) const = 0;
    // Raises every open window of the message; true when there is one.
    virtual bool raiseWindowsOf(int messageId) const = 0;
    // Closes every open window of the message, which the server deleted.
    virtual void closeWindowsOfDeleted(int messageId) const = 0;
    // A new window on the message, without a parent.
    virtual AbstractMainWindow* newWindow(const qelt::data::Message& message) const = 0;

    void handleOpenMessage(const std::string& request);
    void handleDeleteMessage(const std::string& request);

    const common::Opcode m_openOpcode;
};

namespace messagewindowmanager {

// The message of a local open request; false when the payload does not parse.
bool OpenedMessage(const std::string& request, qelt::data::Message& message);

// Acts on every open window of one kind on a message; true when there is one. Defined in
// messagewindowmanager_p.h for the managers' sources.
template <typename Window> bool WindowsOf(int messageId, int action);

} // namespace messagewindowmanager
