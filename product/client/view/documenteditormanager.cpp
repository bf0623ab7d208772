/*
 * Hands its application component on to AbstractViewManager, adding no behaviour.
 */
#include "client/view/documenteditormanager.h"

DocumentEditorManager::DocumentEditorManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentEditorManager::~DocumentEditorManager() = default;
