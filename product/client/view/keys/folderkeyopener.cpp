/*
 * Runs the shared key check on the folder key, telling refusals over the window given, and hands a
 * key that passes to the document browser manager.
 */
#include "folderkeyopener.h"

#include "keyopener_p.h"

#include "client/view/documents/documentbrowsermanager.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeyvalidator.h"
#include "gui/window/abstractmainwindow.h"

bool FolderKeyOpener::mayOpen(AbstractMainWindow* browser) const
{
    return keyopener::CheckKeyFor<FolderKeyValidator>(FolderKeyReader(m_key), browser);
}

bool FolderKeyOpener::openInNewBrowser(AbstractMainWindow* list) const
{
    if (!keyopener::CheckKeyFor<FolderKeyValidator>(FolderKeyReader(m_key), list))
        return false;
    // Without a list there is no bus to hand on.
    DocumentBrowserManager::openFolderKey(list ? list->bus() : nullptr, m_key);
    return true;
}
