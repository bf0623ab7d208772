#include "messagewindowmanager.h"

#include "gui/replyreason.h"
#include "gui/window/abstractmainwindow.h"

#include "deletemessagereply3.pb.h"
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
    if (majorOpcode == common::opcode::DeleteMessage && majorErcode == 0 && minorErcode == 0)
        handleDeleteMessage(request, reply);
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

void MessageWindowManager::handleDeleteMessage(const std::string& request, const std::string& reply)
{
    // A refused delete leaves the message, and its windows with it.
    qelt::data::DeleteMessageRequest remove;
    qelt::data::DeleteMessageReply removed;
    if (remove.ParseFromString(request) && removed.ParseFromString(reply) && replyreason::carriedOut(removed))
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
