#pragma once

#include "client/component/connector.h"

// The base of the service router.
class AbstractServiceRouter : public Connector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractServiceRouter)

public:
    explicit AbstractServiceRouter(QObject* parent);
    ~AbstractServiceRouter() override;
};
