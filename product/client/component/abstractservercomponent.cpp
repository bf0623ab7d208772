#include "client/component/abstractservercomponent.h"

#include "client/component/buscodes.h"

#include "gui/utils.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

AbstractServerComponent::AbstractServerComponent(QObject* parent)
    : Component(parent)
{ }

AbstractServerComponent::~AbstractServerComponent() = default;

void AbstractServerComponent::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    defaultRequestHandler(majorOpcode, minorOpcode, request);
}

void AbstractServerComponent::defaultRequestHandler(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    MessageDispatcher dispatcher(majorOpcode, minorOpcode, request);
    // A bad-session refusal goes on to the service router, which ends the session once it has
    // recorded the refusal.
    dispatcher.setSessionRefusalHandledByCaller();
    utils::WaitCursor waitCursor(true);
    if (dispatcher.dispatch()) {
        waitCursor.restore();
        if (dispatcher.getMajorErcode() == bus::BadSessionErcode && !Cryptographer::instance()->isClear()) {
            // The server no longer knows the session the client holds (it restarted, or ended
            // it). The reply still goes to the service router, which records it in the audit
            // trail and turns it into the end of the session instead of a window's refusal.
            m_sessionOver = true;
        }
        emit deliverReply(majorOpcode, minorOpcode, request, dispatcher.getMajorErcode(),
            dispatcher.getMinorErcode(), dispatcher.getReply());
    } else {
        // No usable reply: the pair says whether the request never left, or left and nobody
        // knows whether the server carried it out (also when the reply broke off after its
        // header), or its reply was too large.
        waitCursor.restore();
        emit deliverReply(majorOpcode, minorOpcode, request, dispatcher.noReplyMajorErcode(),
            dispatcher.noReplyMinorErcode(), std::string());
    }
}
