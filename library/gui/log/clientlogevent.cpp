#include "gui/log/clientlogevent.h"

#include "network/messagedispatcher.h"

#include <QCoreApplication>

#include <ace/INET_Addr.h>

ClientLogEvent::ClientLogEvent(QObject* parent)
    : LogEvent(parent)
{
    m_cefDeviceVendor = QCoreApplication::organizationName().toStdString();
    m_cefDeviceProduct = QCoreApplication::applicationName().toStdString();
    m_cefDeviceVersion = QCoreApplication::applicationVersion().toStdString();

    // The server is resolved anew for every event. A name that does not resolve leaves both
    // address keys out rather than naming an address that was never contacted.
    const std::string serverName = MessageDispatcher::getServerName();
    ACE_INET_Addr address;
    if (!serverName.empty()
        && address.set(
               static_cast<u_short>(MessageDispatcher::getServerPort()), serverName.c_str(), 1, AF_UNSPEC)
            == 0) {
        if (address.get_port_number() != 0)
            addKeyValuePair("dpt", static_cast<int>(address.get_port_number()));
        char host[INET6_ADDRSTRLEN + 1] = {};
        if (address.get_host_addr(host, static_cast<int>(sizeof host)) && host[0] != '\0')
            addKeyValuePair("dst", std::string(host));
    }

    const int sessionId = MessageDispatcher::getSessionId();
    if (sessionId > 0)
        addKeyValuePair("externalId", sessionId);
}

ClientLogEvent::~ClientLogEvent() = default;
