#include "messagewindowmanager.h"

#include "gui/replyreason.h"
#include "gui/window/abstractmainwindow.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"

MessageWindowManager::MessageWindowManager(
    ApplicationComponent* applicationComponent, const MessageWindowManagerTraits& traits)
    : AbstractViewManager(applicationComponent)
    , m_traits(traits)
{ }

MessageWindowManager::~MessageWindowManager() = default;

void MessageWindowManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode, const std::string& request)
{
    if (majorOpcode == m_traits.openOpcode)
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
    if (!messagewindowmanager::OpenedMessage(request, message) || !m_traits.opens(message))
        return;
    if (m_traits.windowsOf(message.message_id(), m_traits.raiseAction))
        return;
    AbstractMainWindow* view = m_traits.newWindow(message);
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
        m_traits.windowsOf(remove.message_id(), m_traits.deletedAction);
}

bool messagewindowmanager::OpenedMessage(const std::string& request, qelt::data::Message& message)
{
    qelt::data::OpenMessageRequest open;
    if (!open.ParseFromString(request))
        return false;
    message = open.message();
    return true;
}
