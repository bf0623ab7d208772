#pragma once

#include "gui/log/logevent.h"

// What every audit record of the client shares: the application's organisation, name and version
// as the header's vendor, product and version, and the keys of the server connection and the
// session ("dpt", "dst", "externalId") as the message dispatcher holds them. Its translation
// context also holds the labels of the event classes' keys.
class ClientLogEvent : public LogEvent
{
    Q_OBJECT

public:
    explicit ClientLogEvent(QObject* parent = nullptr);
    ~ClientLogEvent() override;
};
