// The console against a server that accepts the connection and never answers: the logon and
// the logoff wait behind the progress dialog, whose Cancel ends the exchange as no reply, and the
// console goes on from there.

#include "viewtestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "database/lib/dbid.h"
#include "gui/dictionaryentry.h"
#include "gui/spellchecker.h"
#include "gui/window/requestledger.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "tag.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::ConsoleFixture;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;

namespace {

class SilentServer : public ConsoleFixture
{
protected:
    // Logs off against the silent server, answering the logoff question with Yes and the one
    // waiting dialog with Cancel; the logoff ends in the client, and the server received only the
    // requests of these opcodes.
    void logOffWithOneCancel(const std::vector<int>& received)
    {
        m_server.clearRequests();
        m_server.setFault(Fault::Silence);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Yes);
        driver.next().press(QStringLiteral("Cancel"));

        bool result = false;
        EXPECT_EQ(talvessa::test::runUntilExit([&] { result = console()->logOff(); }), 0);

        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(result);
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[1].className, QStringLiteral("ExchangeProgressDialog"));
        EXPECT_EQ(receivedOpcodes(), received);
        EXPECT_FALSE(loggedOn());
        EXPECT_TRUE(Cryptographer::instance()->isClear());
    }

    // The document browser the console opens (-26), attached to the client's bus; null when
    // none opened.
    DocumentBrowserView* openDocumentBrowser()
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        emit console()->deliverRequest(-26, 1, std::string());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* opened = qobject_cast<DocumentBrowserView*>(widget); opened && !before.contains(widget))
                return opened;
        }
        return nullptr;
    }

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
    logOffWithOneCancel({4});
}

// Against a hung server the logoff takes one Cancel, however many words the session added: the
// words go together, one Cancel ends their uploads, no terminate request follows them, and the
// session ends in the client.
TEST_F(SilentServer, LogoffWithThreeNewWordsTakesOneCancel)
{
    ASSERT_TRUE(logOn());
    SpellChecker* const spellChecker = SpellChecker::instance();
    for (const std::string word : {"Alpharqa", "Betruvian", "Gammoxel"}) {
        if (spellChecker->getSpellChecker())
            spellChecker->getSpellChecker()->add(word);
        spellChecker->addDictionaryEntry(DictionaryEntry(word, "", "", DictionaryEntry::UserAccess));
    }
    logOffWithOneCancel({20, 20, 20});
    EXPECT_EQ(MessageDispatcher::getSessionId(), DbId::m_NullId);
    EXPECT_TRUE(spellChecker->getDictionaryEntries().isEmpty());
}

// The waiting dialog of an action stands over the window whose own request started it, not over
// the window the user's input went to last: the window tells its bus, as its request goes out,
// that it waits for that action. A Cancel with the dialog's key ends the wait.
TEST_F(SilentServer, TheDialogStandsOverTheWindowWhoseRequestWaits)
{
    ASSERT_TRUE(logOn());
    const QPointer<DocumentBrowserView> browser = openDocumentBrowser();
    ASSERT_TRUE(browser);
    // The user's input goes to the console.
    makeActive(console());
    m_server.setFault(Fault::Silence);

    bool answered = false;
    browser->requests()
        .send<common::opcode::SelectFolder>(common::tag::Plain, std::string())
        .then(browser, [&answered](const Answer&) { answered = true; });
    const auto waitingDialog = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->inherits("ExchangeProgressDialog"))
                return widget;
        }
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return waitingDialog() != nullptr; }));
    QWidget* dialog = waitingDialog();
    EXPECT_EQ(dialog->parentWidget(), browser.data());

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(talvessa::test::waitUntil([&] { return answered && !waitingDialog(); }));
}

// A server that no longer knows the session (it restarted): the request of a real window is
// refused with the error pair 66. The user is told once that the session has ended, the console
// is logged off with the browser closed as at logoff, nothing more is sent under the dead
// session, and the logon dialog opens.
TEST_F(SilentServer, SessionTheServerNoLongerKnowsEndsAndTheLogonDialogOpens)
{
    ASSERT_TRUE(logOn());
    const QPointer<DocumentBrowserView> browser = openDocumentBrowser();
    ASSERT_TRUE(browser);
    // The session the client holds is one this server never issued, as after its restart.
    MessageDispatcher::setSessionId(MessageDispatcher::getSessionId() + 1000);
    m_server.clearRequests();
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().reject();

    QListWidget* side = browser->sidePane();
    talvessa::test::clickFirstPlace(side);
    talvessa::test::waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Session Ended"));
    EXPECT_EQ(
        driver.seen()[0].text, QStringLiteral("The server has ended your session. Please log on again."));
    EXPECT_EQ(driver.seen()[0].window, console());
    EXPECT_EQ(driver.seen()[1].className, QStringLiteral("LogonDialog"));
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(browser.isNull());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    // Under a session id the server has not kept, the place's reads go one at a time: the first
    // left and was refused; the one behind it, whose turn came once the session had ended, was
    // not sent (it would have gone under the all-zero key).
    std::vector<int> received = receivedOpcodes();
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<int> {40}));
}

} // namespace
