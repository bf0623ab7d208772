#pragma once

#include "client/component/abstractserviceconnector.h"

// The service bus: replies of the gateway descend it to the service router and the view
// managers.
class ServiceConnector : public AbstractServiceConnector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceConnector)

public:
    explicit ServiceConnector(QObject* parent);
    ~ServiceConnector() override;
};
