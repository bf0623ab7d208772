#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

namespace qelt::data {
class Message;
}

// What the message editor's and the message reader's managers do alike, written once: a local
// open request raises the window already open on its message, or opens a new one. A message's
// end closes its windows through the news every window hears, never here. The managers keep no
// list of windows; they find them among the application's top-level widgets by the id of their
// message. Each manager names the request that opens its windows and tells which messages open
// in them, how its open windows are found and raised, and how a new one is made.
class MessageWindowManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageWindowManager)

public:
    ~MessageWindowManager() override;

public slots:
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
    // A new window on the message, without a parent; `tag` is the open request's.
    virtual AbstractMainWindow* newWindow(const qelt::data::Message& message, common::Opcode tag) const = 0;

    void handleOpenMessage(common::Opcode tag, const std::string& request);

    const common::Opcode m_openOpcode;
};

namespace messagewindowmanager {

// The message of a local open request; false when the payload does not parse.
bool OpenedMessage(const std::string& request, qelt::data::Message& message);

// Acts on every open window of one kind on a message; true when there is one. Defined in
// messagewindowmanager_p.h for the managers' sources.
template <typename Window> bool WindowsOf(int messageId, int action);

} // namespace messagewindowmanager
