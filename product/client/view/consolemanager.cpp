/*
 * Passes the application component to AbstractViewManager and adds no behaviour.
 */
#include "client/view/consolemanager.h"

ConsoleManager::ConsoleManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

ConsoleManager::~ConsoleManager() = default;
