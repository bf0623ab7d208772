#pragma once

#include "component/icomponent.h"

#include <QObject>

#include <string>

// A node of the component bus that acts on what it hears. It declares the three deliver signals
// of the bus and three receive slots that do nothing; a node overrides the slots it needs and
// emits through its own signals.
class Component : public QObject, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Component)

public:
    explicit Component(QObject* parent);
    ~Component() override;

signals:
    ICOMPONENT_DELIVER_SIGNALS

public slots:
    ICOMPONENT_RECEIVE_OVERRIDES
};
