#pragma once

#include "client/component/applicationcomponentbase.h"
#include "client/component/component.h"

#include "gui/window/windowbus.h"

class AbstractMainWindow;

// The base of the view managers, which open, raise and close windows. A manager sits between the
// service bus and the executive bus: it hears the events that descend to the windows (after the
// windows) and the requests that the windows send (after the service router). A window that
// results from a request of another window (an editor from a read of its document, a keyring from
// a select of its keys, a reader from the open of a message) is opened by that request's
// continuation through a plain call of its manager (openOrRaise and the like), never from a
// reply the manager overheard; the requester names the bus its window belongs to
// (AbstractMainWindow::bus()), on which the manager is found. A manager is a child of the bus it
// is made on, registers with it as it is made, and attaches each window it opens below the
// executive bus with connectView.
class AbstractViewManager : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractViewManager)

public:
    explicit AbstractViewManager(ApplicationComponentBase* bus);
    ~AbstractViewManager() override;

protected:
    // Attaches a window this manager opened below the executive bus, so that it hears the bus's
    // events and its requests reach the bus. The caller shows the window whatever the result.
    bool connectView(AbstractMainWindow* window) const;
    // Attaches the window with the manager's connectView, when there is a manager, and shows it.
    static void attachAndShow(const AbstractViewManager* manager, AbstractMainWindow* window);
    // The manager of that class made on the bus; null without a bus, or when it holds none.
    template <class Manager> static Manager* of(const WindowBus* bus);

private:
    ApplicationComponentBase* m_bus;
};

template <class Manager> Manager* AbstractViewManager::of(const WindowBus* bus)
{
    return bus ? bus->manager<Manager>() : nullptr;
}
