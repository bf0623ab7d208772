/*
 * Links the windows of one bus by signals and a list of view managers, and chains its observer of
 * server answers in front of the one installed before it.
 */
#include "windowbus.h"

#include "network/messagedispatcher.h"

#include <QWidget>

#include <utility>

WindowBus::WindowBus(QObject* parent)
    : QObject(parent)
{
    // The session tells every bus that listens, the one made last first.
    const QPointer<WindowBus> bus(this);
    std::function<void()> previous = MessageDispatcher::setServerAnsweredObserver({});
    m_previousObserver = previous;
    // The observer may still be called after the bus is gone, as another bus's previous one; the
    // guarded pointer then skips the signal.
    MessageDispatcher::setServerAnsweredObserver([bus, previous] {
        if (bus)
            emit bus->serverAnswered();
        if (previous)
            previous();
    });
}

WindowBus::~WindowBus()
{
    MessageDispatcher::setServerAnsweredObserver(std::move(m_previousObserver));
}

void WindowBus::addManager(QObject* manager)
{
    if (manager)
        m_managers.emplace_back(manager);
}

void WindowBus::tellWaits(QWidget* window, int action)
{
    emit windowWaits(window, action);
}
