#pragma once

#include "client/component/connector.h"

// The base of the system router.
class AbstractSystemRouter : public Connector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSystemRouter)

public:
    explicit AbstractSystemRouter(QObject* parent);
    ~AbstractSystemRouter() override;
};
