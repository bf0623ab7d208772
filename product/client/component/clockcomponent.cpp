/*
 * Turns two bus requests into the start and stop of one repeating timer, whose timeouts leave as
 * events; requests with other major codes are ignored.
 */
#include "client/component/clockcomponent.h"

#include "client/component/buscodes.h"

#include <QTimer>

ClockComponent::ClockComponent(QObject* parent)
    : Component(parent)
    , m_timer(new QTimer(this))
{
    connectSignals();
}

ClockComponent::~ClockComponent() = default;

void ClockComponent::connectSignals()
{
    // The string-based connect is matched by name at run time: renaming handleTimeout() alone
    // still compiles, but no tick is sent.
    connect(m_timer, SIGNAL(timeout()), this, SLOT(handleTimeout()));
}

void ClockComponent::receiveRequest(common::Opcode majorOpcode, common::Opcode, const std::string&)
{
    if (majorOpcode == bus::StartClockRequest) {
        // start() on a running timer restarts it: the next tick comes a full minute from now.
        m_timer->setSingleShot(false);
        m_timer->start(m_TickInterval);
    } else if (majorOpcode == bus::StopClockRequest) {
        m_timer->stop();
    }
}

void ClockComponent::handleTimeout()
{
    emit deliverEvent(bus::ClockTickEvent, 1, std::string());
}
