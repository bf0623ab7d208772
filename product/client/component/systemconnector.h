#pragma once

#include "client/component/abstractsystemconnector.h"

// The system bus: the top segment, below the clock and above the gateway and the system router.
class SystemConnector : public AbstractSystemConnector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemConnector)

public:
    explicit SystemConnector(QObject* parent);
    ~SystemConnector() override;
};
