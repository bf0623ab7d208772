#include "messagebrowsermanager.h"

#include "messagebrowserview.h"
#include "messagewindowmanager.h"
#include "messagewindow_p.h"

#include "client/component/buscodes.h"
#include "gui/window/openwindows.h"

#include "message3.pb.h"
#include "opcode.h"

#include <QPointer>

MessageBrowserManager::MessageBrowserManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

MessageBrowserManager::~MessageBrowserManager() = default;

void MessageBrowserManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode, const std::string& request)
{
    if (majorOpcode == bus::OpenMessageBrowserRequest)
        handleNewMessageBrowser();
    else if (majorOpcode == common::opcode::OpenMessageReader)
        handleOpenMessage(request);
}

void MessageBrowserManager::handleNewMessageBrowser()
{
    auto* view = new MessageBrowserView(nullptr);
    connectView(view);
    view->show();
}

void MessageBrowserManager::handleOpenMessage(const std::string& request)
{
    qelt::data::Message message;
    if (!messagewindowmanager::OpenedMessage(request, message) || !messageflags::Received(message))
        return;
    // Each browser sends its own request, whose reply reaches every window; a window may go
    // meanwhile.
    const QList<QPointer<MessageBrowserView>> browsers
        = openwindows::find<MessageBrowserView>([](const MessageBrowserView&) { return true; });
    for (const QPointer<MessageBrowserView>& browser : browsers) {
        if (browser)
            browser->handleOpenMessage(message);
    }
}
