/*
 * A plain Connector underneath: only the parent is passed through.
 */
#include "client/component/abstractsystemconnector.h"

AbstractSystemConnector::AbstractSystemConnector(QObject* parent)
    : Connector(parent)
{ }

AbstractSystemConnector::~AbstractSystemConnector() = default;
