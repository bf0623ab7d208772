#pragma once

#include "client/component/component.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/windowbus.h"

#include <QObject>

#include <memory>

// The root of the component bus over its six fixed nodes: the system bus, the system router,
// the server gateway, the service bus, the service router and the executive bus. It creates
// them as its children in that order and wires the routers, the gateway and itself between
// their buses. Every wiring step makes the six connections of the bus rule and stops at the
// first one that fails.
template <class SystemConnectorT, class SystemRouterT, class ServerComponentT, class ServiceConnectorT,
    class ServiceRouterT, class ExecutiveConnectorT>
class AbstractApplicationComponent : public Component
{
public:
    explicit AbstractApplicationComponent(QObject* parent);

    bool connectSystemRouter();
    bool connectServiceRouter();
    bool connectServerComponent();
    bool connectApplicationComponent();

    // Attaches a window below the executive bus: it hears the bus's events, and its requests
    // climb the bus. Windows hear neither requests nor replies: the answer to a window's own
    // request comes to its continuation. The window belongs to this bus from now on (windowBus):
    // through it, it reaches the bus's view managers and hears that the server answered. The view
    // managers sit in a library below the application component and reach this through the bus
    // base, whose code every user of the template compiles for itself.
    bool connectView(AbstractMainWindow* window);
    // What the windows attached to this bus share of it: the view managers made on it, each
    // registered as it is made, and the session's news that the server answered.
    WindowBus* windowBus() const { return m_windowBus.get(); }

protected:
    // Joins node between an upper and a lower bus: it hears the upper bus's events and replies
    // and sends its requests up into it; it sends its events and replies down into the lower
    // bus and hears the lower bus's requests.
    template <class Node, class Upper, class Lower>
    static bool connectBetween(Node* node, Upper* upper, Lower* lower);

    SystemConnectorT* m_systemConnector;
    SystemRouterT* m_systemRouter;
    ServerComponentT* m_serverComponent;
    ServiceConnectorT* m_serviceConnector;
    ServiceRouterT* m_serviceRouter;
    ExecutiveConnectorT* m_executiveConnector;
    // No node of the bus: none of its children.
    std::unique_ptr<WindowBus> m_windowBus;
};

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::AbstractApplicationComponent(QObject* parent)
    : Component(parent)
    , m_systemConnector(new SC(this))
    , m_systemRouter(new SR(this))
    , m_serverComponent(new SVC(this))
    , m_serviceConnector(new SVCC(this))
    , m_serviceRouter(new SVR(this))
    , m_executiveConnector(new EC(this))
    , m_windowBus(std::make_unique<WindowBus>(nullptr))
{
    connectSystemRouter();
    connectServiceRouter();
    connectServerComponent();
    connectApplicationComponent();
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectSystemRouter()
{
    return connectBetween(m_systemRouter, m_systemConnector, m_serviceConnector);
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectServiceRouter()
{
    return connectBetween(m_serviceRouter, m_serviceConnector, m_executiveConnector);
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectServerComponent()
{
    return connectBetween(m_serverComponent, m_systemConnector, m_serviceConnector);
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectApplicationComponent()
{
    return connectBetween(static_cast<Component*>(this), m_systemConnector, m_serviceConnector);
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectView(AbstractMainWindow* window)
{
    if (!window)
        return false;
    window->attachTo(m_windowBus.get());
    return QObject::connect(m_executiveConnector, &EC::deliverEvent, window, &AbstractMainWindow::takeEvent)
        && QObject::connect(
            window, &AbstractMainWindow::deliverRequest, m_executiveConnector, &EC::receiveRequest);
}

template <class SC, class SR, class SVC, class SVCC, class SVR, class EC>
template <class Node, class Upper, class Lower>
bool AbstractApplicationComponent<SC, SR, SVC, SVCC, SVR, EC>::connectBetween(
    Node* node, Upper* upper, Lower* lower)
{
    return QObject::connect(upper, &Upper::deliverEvent, node, &Node::receiveEvent)
        && QObject::connect(upper, &Upper::deliverReply, node, &Node::receiveReply)
        && QObject::connect(node, &Node::deliverRequest, upper, &Upper::receiveRequest)
        && QObject::connect(node, &Node::deliverEvent, lower, &Lower::receiveEvent)
        && QObject::connect(node, &Node::deliverReply, lower, &Lower::receiveReply)
        && QObject::connect(lower, &Lower::deliverRequest, node, &Node::receiveRequest);
}
