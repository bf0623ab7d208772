/*
 * Builds the client's bus, joins its parts with Qt signals and slots, and takes it down again. The
 * clock is tied to the system connector, while the view managers and the record news sit between
 * the service and executive connectors. The connections must stand before the constructor sends
 * its first event and request, since a signal reaches only what is connected when it is emitted.
 * Window waits take a separate path, from the window bus straight to the waiting dialogs.
 */
#include "client/component/applicationcomponent.h"

#include "client/component/abstractviewmanager.h"
#include "client/component/actionprogress.h"
#include "client/component/buscodes.h"
#include "client/component/clockcomponent.h"
#include "client/component/recordnews.h"

#include "client/view/console/consolemanager.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowsermanager.h"
#include "client/view/documents/documenteditormanager.h"
#include "client/view/keys/documentkeyringmanager.h"
#include "client/view/keys/documentkeysmanager.h"
#include "client/view/keys/folderkeyringmanager.h"
#include "client/view/keys/folderkeysmanager.h"
#include "client/view/messages/messagebrowsermanager.h"
#include "client/view/messages/messageeditormanager.h"
#include "client/view/messages/messagereadermanager.h"
#include "client/view/usergroups/usergroupbrowsermanager.h"

#include "tag.h"

#include <QApplication>
#include <QWidget>

// The waiting dialogs' observer is the first member made, so it is in place before the clock and
// the managers exist. It is held by a unique_ptr, whereas the others are raw pointers made on this
// object.
ApplicationComponent::ApplicationComponent(QObject* parent)
    : ApplicationComponentBase(parent)
    , m_actionProgress(std::make_unique<ActionProgress>())
    , m_clockComponent(new ClockComponent(this))
    , m_consoleManager(new ConsoleManager(this))
    , m_userGroupBrowserManager(new UserGroupBrowserManager(this))
    , m_documentBrowserManager(new DocumentBrowserManager(this))
    , m_documentEditorManager(new DocumentEditorManager(this))
    , m_folderKeyringManager(new FolderKeyringManager(this))
    , m_documentKeyringManager(new DocumentKeyringManager(this))
    , m_documentKeysManager(new DocumentKeysManager(this))
    , m_folderKeysManager(new FolderKeysManager(this))
    , m_messageBrowserManager(new MessageBrowserManager(this))
    , m_messageEditorManager(new MessageEditorManager(this))
    , m_messageReaderManager(new MessageReaderManager(this))
    , m_recordNews(new RecordNews(this))
{
    // The waiting dialog opens over the console when no window of the user's waits.
    const auto console = []() -> QWidget* {
        // The search runs anew at each call, so no pointer to a console is kept that could outlive
        // its window.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ConsoleView*>(window) && window->isVisible())
                return window;
        }
        // With no visible console there is nothing to stand over, and no dialog shows.
        return nullptr;
    };
    m_actionProgress->setFallbackWindow(console);
    // The windows of this bus tell its waiting dialog which of them waits for an action.
    connect(windowBus(), &WindowBus::windowWaits, this,
        [progress = m_actionProgress.get()](
            QWidget* window, int action) { progress->windowWaits(window, action); });
    // The chain runs left to right and stops at the first false, so each link is made only if
    // those before it succeeded.
    connectClockComponent() && connectViewManager(m_consoleManager)
        && connectViewManager(m_userGroupBrowserManager) && connectViewManager(m_documentBrowserManager)
        && connectViewManager(m_documentEditorManager) && connectViewManager(m_folderKeyringManager)
        && connectViewManager(m_documentKeyringManager) && connectViewManager(m_documentKeysManager)
        && connectViewManager(m_folderKeysManager) && connectViewManager(m_messageBrowserManager)
        && connectViewManager(m_messageEditorManager) && connectViewManager(m_messageReaderManager)
        && connectBetween(m_recordNews, m_serviceConnector, m_executiveConnector);

    // The console's manager opens the console on this event, so it has to follow the wiring above.
    emit deliverEvent(bus::StartUpEvent, 1, std::string());
    emit deliverRequest(bus::StartClockRequest, common::tag::Plain, std::string());
}

// The window bus connection holds a bare pointer to the ActionProgress, which is destroyed as a
// member right after this body; hence the disconnect comes first.
ApplicationComponent::~ApplicationComponent()
{
    // The waiting dialog goes before the bus's children: nothing tells it of a window any more.
    disconnect(windowBus(), &WindowBus::windowWaits, this, nullptr);
    // Sent from the body, while the clock and its connections still exist.
    emit deliverRequest(bus::StopClockRequest, common::tag::Plain, std::string());
}

bool ApplicationComponent::connectClockComponent()
{
    // These signatures are matched as text at run time: a changed parameter type still compiles,
    // but connect then returns false.
    return connect(m_clockComponent, SIGNAL(deliverEvent(common::Evcode, common::Evcode, std::string)),
               m_systemConnector, SLOT(receiveEvent(common::Evcode, common::Evcode, std::string)))
        && connect(m_clockComponent,
            SIGNAL(deliverReply(
                common::Opcode, common::Opcode, std::string, common::Ercode, common::Ercode, std::string)),
            m_systemConnector,
            SLOT(receiveReply(
                common::Opcode, common::Opcode, std::string, common::Ercode, common::Ercode, std::string)))
        && connect(m_systemConnector, SIGNAL(deliverRequest(common::Opcode, common::Opcode, std::string)),
            m_clockComponent, SLOT(receiveRequest(common::Opcode, common::Opcode, std::string)));
}

// A null manager yields false before any connection is tried.
bool ApplicationComponent::connectViewManager(AbstractViewManager* manager)
{
    return manager && connectBetween(manager, m_serviceConnector, m_executiveConnector);
}
