#pragma once

#include <QSettings>
#include <QString>

// The server name, port and default time zone remembered between runs, in the application's
// settings store. Nothing is cached: each getter reads its key, each setter writes it.
class NetworkSettings : public QSettings
{
    Q_OBJECT

public:
    NetworkSettings();
    ~NetworkSettings() override;

    // "" when unset.
    QString getServerName() const;
    void setServerName(const QString& serverName);
    // 0 when unset or not a number.
    unsigned int getServerPort() const;
    void setServerPort(unsigned int serverPort);
    // "America/New_York" when unset or empty.
    QString getDefaultTimeZone() const;
    void setDefaultTimeZone(const QString& defaultTimeZone);

private:
    Q_DISABLE_COPY_MOVE(NetworkSettings)
};
