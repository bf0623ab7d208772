#pragma once

#include "client/component/component.h"

class QTimer;

// The client's one-minute heartbeat. It sits above the system bus: the request -53 starts it,
// -54 stops it, and while it runs it sends the tick event (-3, 1) into the system bus every
// 60000 ms, from where it reaches the windows and then the view managers.
//
// No exchange with the server holds the event loop: a tick goes when it falls due, between the
// landings of the exchanges, and one missed while the loop was busy is not made up.
class ClockComponent : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockComponent)

public:
    static constexpr int m_TickInterval = 60000;

    explicit ClockComponent(QObject* parent);
    ~ClockComponent() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

    virtual void connectSignals();

public slots:
    void handleTimeout();

private:
    QTimer* m_timer;
};
