#include "messagebrowsermanager.h"

#include "messagebrowserview.h"
#include "messagewindowmanager.h"
#include "messagewindow_p.h"

#include "client/component/buscodes.h"
#include "gui/window/openwindows.h"
#include "gui/window/requestledger.h"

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
    // One browser marks the message read, the one that opened it, else the first that is open;
    // every browser learns of the mark from the news of it, as of any change of the message.
    auto* marking = qobject_cast<MessageBrowserView*>(RequestLedger::sender());
    if (!marking) {
        const QList<QPointer<MessageBrowserView>> browsers
            = openwindows::find<MessageBrowserView>([](const MessageBrowserView&) { return true; });
        marking = browsers.isEmpty() ? nullptr : browsers.first().data();
    }
    if (marking)
        marking->handleOpenMessage(message);
}
