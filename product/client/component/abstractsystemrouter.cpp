/*
 * Contributes a distinct type over Connector, with no routing logic here.
 */
#include "client/component/abstractsystemrouter.h"

AbstractSystemRouter::AbstractSystemRouter(QObject* parent)
    : Connector(parent)
{ }

AbstractSystemRouter::~AbstractSystemRouter() = default;
