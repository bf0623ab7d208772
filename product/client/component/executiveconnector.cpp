/*
 * Adds only construction and destruction; the bus behaviour comes from AbstractExecutiveConnector.
 */
#include "client/component/executiveconnector.h"

ExecutiveConnector::ExecutiveConnector(QObject* parent)
    : AbstractExecutiveConnector(parent)
{ }

ExecutiveConnector::~ExecutiveConnector() = default;
