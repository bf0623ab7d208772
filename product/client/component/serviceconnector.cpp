/*
 * Adds only construction and destruction; the bus behaviour is inherited from
 * AbstractServiceConnector.
 */
#include "client/component/serviceconnector.h"

ServiceConnector::ServiceConnector(QObject* parent)
    : AbstractServiceConnector(parent)
{ }

ServiceConnector::~ServiceConnector() = default;
