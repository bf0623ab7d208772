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
    void deliverEvent(
        common::Evcode majorEvcode, common::Evcode minorEvcode = 1, const std::string& event = std::string());
    void deliverReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string());
    void deliverRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string());

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
