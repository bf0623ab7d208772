#pragma once

#include "client/component/abstractviewmanager.h"

#include <string>

namespace qelt::data {
class Message;
}

// What sets the message editor's manager apart from the message reader's: the request that
// opens a window, which messages open in it, how the open windows of a message are found and
// what becomes of them when the server deletes their message. Each manager's source holds one.
struct MessageWindowManagerTraits
{
    // The local request that opens a window of the message it carries.
    common::Opcode openOpcode;
    // Whether the message opens in this kind of window; the other manager opens the rest.
    bool (*opens)(const qelt::data::Message& message);
    // Acts on every open window of the message (the manager's own search); true when there is one.
    bool (*windowsOf)(int messageId, int action);
    // What the search is asked to do with a window: raise it, or close it after a delete.
    int raiseAction;
    int deletedAction;
    // A new window on the message, without a parent.
    AbstractMainWindow* (*newWindow)(const qelt::data::Message& message);
};

// What the message editor's and the message reader's managers do alike, written once: a local
// open request raises the window already open on its message, or opens a new one; a delete of a
// message that the server carried out closes its windows. The managers keep no list of windows;
// they find them among the application's top-level widgets by the id of their message.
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
    MessageWindowManager(
        ApplicationComponent* applicationComponent, const MessageWindowManagerTraits& traits);

private:
    void handleOpenMessage(const std::string& request);
    void handleDeleteMessage(const std::string& request, const std::string& reply);

    const MessageWindowManagerTraits& m_traits;
};

namespace messagewindowmanager {

// The message of a local open request; false when the payload does not parse.
bool OpenedMessage(const std::string& request, qelt::data::Message& message);

// The search of the open windows of one kind on a message, and a new window of that kind: the
// traits' windowsOf and newWindow for the window class. Defined in messagewindowmanager_p.h for
// the managers' sources.
template <typename Window> bool WindowsOf(int messageId, int action);
template <typename Window> AbstractMainWindow* NewWindow(const qelt::data::Message& message);

} // namespace messagewindowmanager
