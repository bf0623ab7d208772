/*
 * Forwards the parent to Connector; this base adds no behaviour itself.
 */
#include "client/component/abstractexecutiveconnector.h"

AbstractExecutiveConnector::AbstractExecutiveConnector(QObject* parent)
    : Connector(parent)
{ }

AbstractExecutiveConnector::~AbstractExecutiveConnector() = default;
