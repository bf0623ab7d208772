/*
 * Hands the application component to AbstractViewManager, with no further set-up here.
 */
#include "client/view/messageeditormanager.h"

MessageEditorManager::MessageEditorManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageEditorManager::~MessageEditorManager() = default;
