#pragma once

#include "client/component/abstractapplicationcomponent.h"
#include "client/component/applicationcomponentbase.h"
#include "client/component/executiveconnector.h"
#include "client/component/servercomponent.h"
#include "client/component/serviceconnector.h"
#include "client/component/servicerouter.h"
#include "client/component/systemconnector.h"
#include "client/component/systemrouter.h"

#include <QObject>

#include <memory>

class AbstractViewManager;
class ActionProgress;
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
class RecordNews;
class UserGroupBrowserManager;

// The client's component bus. Built on the application object, it creates the three bus
// segments, the routers, the server gateway, the clock, the eleven view managers and the news of
// records a window learnt are gone (RecordNews), wires them in that order, announces the start-up
// event (-1, 1) and starts the clock (-53, 1). Its destructor stops the clock (-54, 1). No
// manager depends on the order it hears things in: a window that results from a request is
// opened by the request's continuation, not by a manager that overhears its reply.
// While it lives, the exchanges of its thread show a waiting dialog per action that lets the user
// cancel them (ActionProgress).
//
// View managers attach the windows they open with connectView, which the bus base defines: the
// managers live in a library below this component, and their code must not need this class's
// own (which a sanitizer build's type checks would).
class ApplicationComponent : public ApplicationComponentBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationComponent)

public:
    explicit ApplicationComponent(QObject* parent);
    ~ApplicationComponent() override;

    bool connectClockComponent();
    bool connectViewManager(AbstractViewManager* manager);

private:
    std::unique_ptr<ActionProgress> m_actionProgress;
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
    RecordNews* m_recordNews;
};
