#pragma once

#include "client/component/component.h"

class QTimer;

// The client's one-minute heartbeat. It sits above the system bus: the request -53 starts it,
// -54 stops it, and while it runs it sends the tick event (-3, 1) into the system bus every
// 60000 ms, from where it reaches the windows and then the view managers.
//
// A tick never reaches the windows inside the wait for an exchange with the server: one that
// falls due then is sent once the exchange has returned (if the clock still runs), and ticks
// missed meanwhile are not made up.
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
