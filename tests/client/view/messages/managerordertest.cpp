// Opening a received message from a browser opens its reader and, as the browser's own
// continuation of that open, marks it read, after the reader exists: whichever of the message
// managers the bus made first, for no manager acts on the open. The reader belongs to the bus of
// the browser that opened it, beside the fixture's bus made before it: it hears that bus's news
// and none of the other's.

#include "messagesfixture.h"

#include "client/component/applicationcomponent.h"
#include "client/component/buscodes.h"
#include "client/component/recordnews.h"
#include "client/view/messages/messagebrowsermanager.h"
#include "client/view/messages/messagereadermanager.h"
#include "client/view/messages/messagereaderview.h"
#include "gui/window/recordgone.h"

#include "support/waituntil.h"

#include "opcode.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace messagestest {
namespace {

// A bus beside the client's whose message managers were made in the order given.
class OrderedBus : public ApplicationComponentBase
{
public:
    explicit OrderedBus(bool readerFirst)
        : ApplicationComponentBase(nullptr)
    {
        std::vector<AbstractViewManager*> managers;
        if (readerFirst)
            managers = {new MessageReaderManager(this), new MessageBrowserManager(this)};
        else
            managers = {new MessageBrowserManager(this), new MessageReaderManager(this)};
        for (AbstractViewManager* manager : managers)
            connectBetween(manager, m_serviceConnector, m_executiveConnector);
        connectBetween(new RecordNews(this), m_serviceConnector, m_executiveConnector);
    }

    ExecutiveConnector* executiveBus() const { return m_executiveConnector; }
};

// Tells the windows below the executive bus that another session deleted the user's copy of the
// message, as the record news does.
void tellReceivedCopyGone(ExecutiveConnector* executive, int messageId, int recipientId)
{
    emit executive->deliverEvent(bus::RecordGoneEvent, int(GoneRecord::Kind::ReceivedMessage),
        GoneRecord::receivedMessage(messageId, recipientId).payload());
}

class ManagerOrder : public MessagesFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ManagerOrder, OpeningAReceivedMessageMarksItReadOnceItsReaderIsOpen)
{
    OrderedBus ordered(GetParam());
    // What climbs the ordered bus: the browser's mark, and whether the reader was open by then.
    int marks = 0;
    bool readerOpenAtMark = false;
    QObject::connect(ordered.executiveBus(), &ExecutiveConnector::deliverRequest,
        [&](common::Opcode major, common::Opcode, const std::string&) {
            if (major != common::opcode::UpdateMessageUser)
                return;
            ++marks;
            readerOpenAtMark = !windows<MessageReaderView>().isEmpty();
        });
    const QList<MessageBrowserView*> browsers = openedBy<MessageBrowserView>(
        [&] { ordered.executiveBus()->receiveRequest(bus::OpenMessageBrowserRequest, 1, std::string()); });
    ASSERT_EQ(browsers.size(), 1);
    MessageBrowserView* browser = browsers.first();
    click(sidePane(browser), sidePane(browser)->getRootItem());
    settle();

    click(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    click(mainPane(browser), row(browser, QStringLiteral("Lunch")));
    settle();

    const QList<MessageReaderView*> readers = windows<MessageReaderView>();
    ASSERT_EQ(readers.size(), 1);
    EXPECT_EQ(readers.first()->getMessage().message_id(), Lunch);
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(readerOpenAtMark);
    EXPECT_EQ(m_store->recipient(Lunch, Self)->properties, 0);

    // The news of the fixture's bus, made first, does not reach the reader; that of the bus it
    // was opened on does, and it closes on its message's end.
    const QPointer<MessageReaderView> reader = readers.first();
    auto* fixtureBus = m_component->findChild<ExecutiveConnector*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(fixtureBus, nullptr);
    ASSERT_NE(fixtureBus, ordered.executiveBus());
    tellReceivedCopyGone(fixtureBus, Lunch, Self);
    settle();
    EXPECT_TRUE(reader && reader->isVisible());
    tellReceivedCopyGone(ordered.executiveBus(), Lunch, Self);
    EXPECT_TRUE(talvessa::test::waitUntil([&reader] { return !reader || !reader->isVisible(); }));
    delete browser;
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerOrder, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ReaderFirst" : "BrowserFirst"; });

} // namespace
} // namespace messagestest
