/*
 * Leaves all work to AbstractViewManager, which receives the application component.
 */
#include "client/view/documentkeyringmanager.h"

DocumentKeyringManager::DocumentKeyringManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentKeyringManager::~DocumentKeyringManager() = default;
