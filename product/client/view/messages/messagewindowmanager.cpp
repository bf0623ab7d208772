/*
 * Turns a local open request into a window: the payload is parsed, the subclass decides whether
 * the message is its kind, and windows already open on it are raised before a new one is made.
 */
#include "messagewindowmanager.h"

#include "gui/window/abstractmainwindow.h"

#include "openmessagerequest3.pb.h"
#include "opcode.h"

MessageWindowManager::MessageWindowManager(
    ApplicationComponent* applicationComponent, common::Opcode openOpcode)
    : AbstractViewManager(applicationComponent)
    , m_openOpcode(openOpcode)
{ }

MessageWindowManager::~MessageWindowManager() = default;

void MessageWindowManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (majorOpcode == m_openOpcode)
        handleOpenMessage(minorOpcode, request);
}

void MessageWindowManager::handleOpenMessage(common::Opcode tag, const std::string& request)
{
    qelt::data::Message message;
    // The order matters: opens() is given the message that OpenedMessage() fills, so it is asked
    // only after a successful parse.
    if (!messagewindowmanager::OpenedMessage(request, message) || !opens(message))
        return;
    if (raiseWindowsOf(message.message_id()))
        return;
    AbstractMainWindow* view = newWindow(message, tag);
    if (connectView(view))
        view->show();
    else
        delete view; // never shown: it would only stand in for the message's window
}

bool messagewindowmanager::OpenedMessage(const std::string& request, qelt::data::Message& message)
{
    qelt::data::OpenMessageRequest open;
    if (!open.ParseFromString(request))
        return false;
    // Written only once the parse has succeeded, so on false the caller's message is unchanged.
    message = open.message();
    return true;
}
