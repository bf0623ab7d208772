/*
 * Adds no behaviour to the inherited bus; the parent passes straight to the base.
 */
#include "client/component/systemconnector.h"

SystemConnector::SystemConnector(QObject* parent)
    : AbstractSystemConnector(parent)
{ }

SystemConnector::~SystemConnector() = default;
