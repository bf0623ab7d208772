#pragma once

class ExecutiveConnector;
class ServerComponent;
class ServiceConnector;
class ServiceRouter;
class SystemConnector;
class SystemRouter;

template <class SystemConnectorT, class SystemRouterT, class ServerComponentT, class ServiceConnectorT,
    class ServiceRouterT, class ExecutiveConnectorT>
class AbstractApplicationComponent;

// The client's component bus over its six fixed nodes (AbstractApplicationComponent): what the
// view managers are made on and attach their windows to (connectView).
using ApplicationComponentBase = AbstractApplicationComponent<SystemConnector, SystemRouter, ServerComponent,
    ServiceConnector, ServiceRouter, ExecutiveConnector>;
