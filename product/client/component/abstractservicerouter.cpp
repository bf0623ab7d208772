/*
 * Adds no routing of its own to what Connector provides.
 */
#include "client/component/abstractservicerouter.h"

AbstractServiceRouter::AbstractServiceRouter(QObject* parent)
    : Connector(parent)
{ }

AbstractServiceRouter::~AbstractServiceRouter() = default;
