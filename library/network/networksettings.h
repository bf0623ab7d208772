#pragma once

#include "network/storedsetting.h"

#include <QList>
#include <QSettings>
#include <QString>

// The server name, port and default time zone remembered between runs, in the application's
// settings store. Nothing is cached: each getter reads its key, each setter writes it. Each value
// is read through its rule (storedsetting): a stored value that breaks it is not used, the
// getter gives the default, and notUsed() says which and why.
//
// The server name and port are one value: both are read from the first of the store's files, in
// the order the store reads them (the user's own, then those set for every user), that names a
// server. A file whose server name is empty or blank names none, whatever port it holds, so that
// the port of one file never goes with the name of another. The setters write the user's own
// file.
class NetworkSettings : public QSettings
{
    Q_OBJECT

public:
    NetworkSettings();
    ~NetworkSettings() override;

    // "" when unset or not a host name or address.
    QString getServerName() const;
    // The settings file the server name and port are read from; empty when no file names a
    // server.
    QString serverFileName() const;
    void setServerName(const QString& serverName);
    // 0 when unset or not a port from 1024 to 65535.
    unsigned int getServerPort() const;
    void setServerPort(unsigned int serverPort);
    // "America/New_York" when unset, empty or a zone the time-zone database does not know.
    QString getDefaultTimeZone() const;
    void setDefaultTimeZone(const QString& defaultTimeZone);

    // The stored values that were not used, in the order of the getters.
    QList<storedsetting::Refusal> notUsed() const;

private:
    Q_DISABLE_COPY_MOVE(NetworkSettings)

    storedsetting::Reading<QString> readServerName() const;
    storedsetting::Reading<int> readServerPort() const;
    storedsetting::Reading<QString> readDefaultTimeZone() const;
};
