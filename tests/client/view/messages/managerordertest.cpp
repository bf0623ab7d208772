// Opening a received message from a browser opens its reader and, as the browser's own
// continuation of that open, marks it read, after the reader exists: whichever of the message
// managers the bus made first, for no manager acts on the open.

#include "messagesfixture.h"

#include "client/component/applicationcomponent.h"
#include "client/component/buscodes.h"
#include "client/component/recordnews.h"
#include "client/view/messages/messagebrowsermanager.h"
#include "client/view/messages/messagereadermanager.h"
#include "client/view/messages/messagereaderview.h"

#include "opcode.h"

#include <QCoreApplication>
#include <QObject>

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
    delete browser;
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerOrder, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ReaderFirst" : "BrowserFirst"; });

} // namespace
} // namespace messagestest
