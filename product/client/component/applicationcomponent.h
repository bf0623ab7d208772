#pragma once

#include "client/component/abstractapplicationcomponent.h"
#include "client/component/executiveconnector.h"
#include "client/component/servercomponent.h"
#include "client/component/serviceconnector.h"
#include "client/component/servicerouter.h"
#include "client/component/systemconnector.h"
#include "client/component/systemrouter.h"

#include "gui/window/abstractmainwindow.h"

#include <QObject>

class AbstractViewManager;
class ClockComponent;
class ConsoleManager;
class DocumentBrowserManager;
class DocumentEditorManager;
class DocumentKeyringManager;
class DocumentKeysManager;
class FolderKeyringManager;
class FolderKeysManager;
class MessageBrowserManager;
class MessageEditorManager;
class MessageReaderManager;
class UserGroupBrowserManager;

using ApplicationComponentBase = AbstractApplicationComponent<SystemConnector, SystemRouter, ServerComponent,
    ServiceConnector, ServiceRouter, ExecutiveConnector>;

// The client's component bus. Built on the application object, it creates the three bus
// segments, the routers, the server gateway, the clock and the eleven view managers, wires them
// in that order (which fixes the order in which listeners hear everything), announces the
// start-up event (-1, 1) and starts the clock (-53, 1). Its destructor stops the clock (-54, 1).
//
// View managers attach the windows they open with connectView. It is defined in this header so
// that the managers, which this component creates, reach it without linking the component's
// own library.
class ApplicationComponent : public ApplicationComponentBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationComponent)

public:
    explicit ApplicationComponent(QObject* parent);
    ~ApplicationComponent() override;

    bool connectClockComponent();
    bool connectViewManager(AbstractViewManager* manager);

    // Attaches a window below the executive bus: it hears the bus's events and replies, and its
    // requests climb the bus. Windows never hear requests.
    bool connectView(AbstractMainWindow* window)
    {
        return window
            && connect(m_executiveConnector, &ExecutiveConnector::deliverEvent, window,
                &AbstractMainWindow::receiveEvent)
            && connect(m_executiveConnector, &ExecutiveConnector::deliverReply, window,
                &AbstractMainWindow::receiveReply)
            && connect(window, &AbstractMainWindow::deliverRequest, m_executiveConnector,
                &ExecutiveConnector::receiveRequest);
    }

private:
    ClockComponent* m_clockComponent;
    ConsoleManager* m_consoleManager;
    UserGroupBrowserManager* m_userGroupBrowserManager;
    DocumentBrowserManager* m_documentBrowserManager;
    DocumentEditorManager* m_documentEditorManager;
    FolderKeyringManager* m_folderKeyringManager;
    DocumentKeyringManager* m_documentKeyringManager;
    DocumentKeysManager* m_documentKeysManager;
    FolderKeysManager* m_folderKeysManager;
    MessageBrowserManager* m_messageBrowserManager;
    MessageEditorManager* m_messageEditorManager;
    MessageReaderManager* m_messageReaderManager;
};
