#include "client/component/abstractviewmanager.h"

#include "client/component/abstractapplicationcomponent.h"
#include "client/component/executiveconnector.h"
#include "client/component/servercomponent.h"
#include "client/component/serviceconnector.h"
#include "client/component/servicerouter.h"
#include "client/component/systemconnector.h"
#include "client/component/systemrouter.h"
#include "gui/window/abstractmainwindow.h"

AbstractViewManager::AbstractViewManager(ApplicationComponentBase* bus)
    : Component(bus)
    , m_bus(bus)
{
    if (m_bus)
        m_bus->windowBus()->addManager(this);
}

AbstractViewManager::~AbstractViewManager() = default;

bool AbstractViewManager::connectView(AbstractMainWindow* window) const
{
    // Through the bus base, which this library owns: nothing here may use the application
    // component's own class, which lives in the library above.
    return m_bus && m_bus->connectView(window);
}

void AbstractViewManager::attachAndShow(const AbstractViewManager* manager, AbstractMainWindow* window)
{
    if (manager)
        manager->connectView(window);
    window->show();
}
