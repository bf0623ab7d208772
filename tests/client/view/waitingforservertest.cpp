// The console against a server that accepts the connection and never answers: the logon and
// the logoff wait behind the progress dialog, whose Cancel ends the exchange as no reply, and the
// console goes on from there.

#include "viewtestsupport.h"

#include "security/cryptographer.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include <QDialogButtonBox>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::ConsoleFixture;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;

namespace {

class SilentServer : public ConsoleFixture
{
protected:
    // The reply time-out is far beyond the test's own: only Cancel ends an exchange in time.
    talvessa::test::TimeoutScope m_timeouts {2000ms, 24h};
};

TEST_F(SilentServer, CancelledLogonEndsAsNoReplyAndTheNextLogonWorks)
{
    m_server.setFault(Fault::Silence);
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));
    driver.next().press(QDialogButtonBox::Ok);

    EXPECT_TRUE(logOn());

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Waiting for 127.0.0.1 …"));
    EXPECT_TRUE(driver.seen()[1].text.startsWith(QStringLiteral("No reply was received from the server")))
        << driver.seen()[1].text.toStdString();
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(Cryptographer::instance()->isClear());

    m_server.clearFault();
    EXPECT_TRUE(logOn());
    EXPECT_TRUE(loggedOn());
}

TEST_F(SilentServer, LogoffWaitsBehindTheDialogAndCancelLetsItEnd)
{
    ASSERT_TRUE(logOn());
    ASSERT_TRUE(loggedOn());
    m_server.clearRequests();
    m_server.setFault(Fault::Silence);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    driver.next().press(QStringLiteral("Cancel"));

    bool result = false;
    EXPECT_EQ(talvessa::test::runInEventLoop([&] { result = console()->logOff(); }), 0);

    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(result);
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[1].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
}

} // namespace
