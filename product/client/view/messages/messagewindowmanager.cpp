#include "messagewindowmanager.h"

#include "gui/replyverdict.h"
#include "gui/window/abstractmainwindow.h"

#include "deletemessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"

MessageWindowManager::MessageWindowManager(
    ApplicationComponent* applicationComponent, common::Opcode openOpcode)
    : AbstractViewManager(applicationComponent)
    , m_openOpcode(openOpcode)
{ }

MessageWindowManager::~MessageWindowManager() = default;

void MessageWindowManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode, const std::string& request)
{
    if (majorOpcode == m_openOpcode)
        handleOpenMessage(request);
}

void MessageWindowManager::receiveReply(common::Opcode majorOpcode, common::Opcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // Only a delete the server carried out closes the message's windows, as the one judge says.
    if (majorOpcode == common::opcode::DeleteMessage
        && replyverdict::judge(majorOpcode, majorErcode, minorErcode, reply).verdict == replyverdict::Verdict::Done)
        handleDeleteMessage(request);
}

void MessageWindowManager::handleOpenMessage(const std::string& request)
{
    qelt::data::Message message;
    if (!messagewindowmanager::OpenedMessage(request, message) || !opens(message))
        return;
    if (raiseWindowsOf(message.message_id()))
        return;
    AbstractMainWindow* view = newWindow(message);
    if (connectView(view))
        view->show();
    else
        delete view; // never shown: it would only stand in for the message's window
}

void MessageWindowManager::handleDeleteMessage(const std::string& request)
{
    // A refused delete leaves the message, and its windows with it.
    qelt::data::DeleteMessageRequest remove;
    if (remove.ParseFromString(request))
        closeWindowsOfDeleted(remove.message_id());
}

bool messagewindowmanager::OpenedMessage(const std::string& request, qelt::data::Message& message)
{
    qelt::data::OpenMessageRequest open;
    if (!open.ParseFromString(request))
        return false;
    message = open.message();
    return true;
}
