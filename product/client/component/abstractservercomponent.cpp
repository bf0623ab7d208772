#include "client/component/abstractservercomponent.h"

#include "gui/utils.h"
#include "network/messagedispatcher.h"

AbstractServerComponent::AbstractServerComponent(QObject* parent)
    : Component(parent)
{ }

AbstractServerComponent::~AbstractServerComponent() = default;

void AbstractServerComponent::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (!deferred(majorOpcode, minorOpcode, request))
        defaultRequestHandler(majorOpcode, minorOpcode, request);
}

void AbstractServerComponent::defaultRequestHandler(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    MessageDispatcher dispatcher(majorOpcode, minorOpcode, request);
    utils::WaitCursor waitCursor(true);
    if (dispatcher.dispatch()) {
        waitCursor.restore();
        emit deliverReply(majorOpcode, minorOpcode, request, dispatcher.getMajorErcode(),
            dispatcher.getMinorErcode(), dispatcher.getReply());
    } else if (dispatcher.getMajorErcode() == 1 && dispatcher.getMinorErcode() == 1) {
        // No reply header arrived, or the reply failed its authentication: no usable reply.
        waitCursor.restore();
        emit deliverReply(majorOpcode, minorOpcode, request, -1, 1, std::string());
    }
    // Otherwise the reply broke off after its header: nothing is delivered.
}

bool AbstractServerComponent::deferred(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (MessageDispatcher::exchanging()) {
        m_deferred.push_back({majorOpcode, minorOpcode, request});
        scheduleDeferredRequests();
        return true;
    }
    // Not inside a wait: the requests queued earlier go first, unless this one is served from
    // the queue already, or is nested in the delivery of one of its replies.
    if (!m_runningDeferred)
        runDeferredRequests();
    return false;
}

void AbstractServerComponent::runDeferredRequests()
{
    if (m_runningDeferred || m_deferred.empty())
        return;
    if (MessageDispatcher::exchanging()) {
        scheduleDeferredRequests();
        return;
    }
    struct Running
    {
        AbstractServerComponent* gateway;
        ~Running()
        {
            gateway->m_runningDeferred = false;
            // Left by an exception: the rest still gets its turn.
            if (!gateway->m_deferred.empty())
                gateway->scheduleDeferredRequests();
        }
    } running {this};
    m_runningDeferred = true;
    while (!m_deferred.empty()) {
        DeferredRequest next = std::move(m_deferred.front());
        m_deferred.pop_front();
        receiveRequest(next.majorOpcode, next.minorOpcode, next.request);
    }
}

void AbstractServerComponent::scheduleDeferredRequests()
{
    if (m_deferredScheduled)
        return;
    m_deferredScheduled = true;
    MessageDispatcher::whenIdle(this, [this] {
        m_deferredScheduled = false;
        runDeferredRequests();
    });
}
