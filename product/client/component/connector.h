#pragma once

#include "component/icomponent.h"

#include <QObject>

#include <string>

// A segment of the component bus: whatever it receives it re-emits unchanged, so every node
// connected to one of its deliver signals hears it, in the order in which it was connected.
class Connector : public QObject, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Connector)

public:
    explicit Connector(QObject* parent);
    ~Connector() override;

signals:
    ICOMPONENT_DELIVER_SIGNALS

public slots:
    ICOMPONENT_RECEIVE_OVERRIDES
};
