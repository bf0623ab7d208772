#pragma once

#include "client/component/connector.h"

// The base of the executive bus, the segment to which the windows are attached.
class AbstractExecutiveConnector : public Connector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractExecutiveConnector)

public:
    explicit AbstractExecutiveConnector(QObject* parent);
    ~AbstractExecutiveConnector() override;
};
