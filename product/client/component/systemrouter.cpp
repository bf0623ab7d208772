/*
 * Overrides no routing, so both directions run on what AbstractSystemRouter provides.
 */
#include "client/component/systemrouter.h"

SystemRouter::SystemRouter(QObject* parent)
    : AbstractSystemRouter(parent)
{ }

SystemRouter::~SystemRouter() = default;
