/*
 * Forwards the application component to AbstractViewManager and does nothing more here.
 */
#include "client/view/messagereadermanager.h"

MessageReaderManager::MessageReaderManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageReaderManager::~MessageReaderManager() = default;
