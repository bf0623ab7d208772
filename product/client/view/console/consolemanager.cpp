#include "consolemanager.h"

#include "consoleview.h"

#include "client/component/buscodes.h"

#include <QApplication>

ConsoleManager::ConsoleManager(ApplicationComponentBase* bus)
    : AbstractViewManager(bus)
{ }

ConsoleManager::~ConsoleManager() = default;

void ConsoleManager::receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string&)
{
    if (majorEvcode != bus::StartUpEvent || minorEvcode != 1)
        return;
    // No window is active at start-up, so the console becomes a top-level window.
    auto* console = new ConsoleView(QApplication::activeWindow());
    connectView(console);
    console->show();
}
