#pragma once

#include "client/component/abstractsystemrouter.h"

// Passes events and replies of the system bus down to the service bus and requests of the
// service bus up to the system bus, unchanged.
class SystemRouter : public AbstractSystemRouter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemRouter)

public:
    explicit SystemRouter(QObject* parent);
    ~SystemRouter() override;
};
