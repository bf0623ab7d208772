#include "client/component/abstractviewmanager.h"

#include "client/component/applicationcomponent.h"

AbstractViewManager::AbstractViewManager(ApplicationComponent* applicationComponent)
    : Component(applicationComponent)
    , m_applicationComponent(applicationComponent)
{ }

AbstractViewManager::~AbstractViewManager() = default;

void AbstractViewManager::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractViewManager::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorErcode != 0 || minorErcode != 0)
        processError(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    else
        processReply(majorOpcode, minorOpcode, request, reply);
}

void AbstractViewManager::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void AbstractViewManager::processReply(common::Opcode, common::Opcode, const std::string&, const std::string&)
{ }

void AbstractViewManager::processError(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }

ApplicationComponent* AbstractViewManager::applicationComponent() const
{
    return m_applicationComponent;
}

bool AbstractViewManager::connectView(AbstractMainWindow* window) const
{
    // Through the bus base, which this library owns: nothing here may use the application
    // component's own class, which lives in the library above.
    ApplicationComponentBase* bus = m_applicationComponent;
    return bus && bus->connectView(window);
}
