#pragma once

#include "client/component/abstractexecutiveconnector.h"

// The executive bus: every open window hears its events and sends its requests
// into it.
class ExecutiveConnector : public AbstractExecutiveConnector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExecutiveConnector)

public:
    explicit ExecutiveConnector(QObject* parent);
    ~ExecutiveConnector() override;
};
