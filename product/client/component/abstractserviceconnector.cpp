/*
 * Construction only hands the parent on; signals and slots come from Connector.
 */
#include "client/component/abstractserviceconnector.h"

AbstractServiceConnector::AbstractServiceConnector(QObject* parent)
    : Connector(parent)
{ }

AbstractServiceConnector::~AbstractServiceConnector() = default;
