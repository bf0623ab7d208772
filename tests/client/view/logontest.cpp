// Logon and logoff through the console, the real bus and a loopback test server: the handshake,
// every outcome the console reports, the dictionary download and upload, and the end of the
// session.

#include "viewtestsupport.h"

#include "core/lib/registry.h"
#include "database/lib/dbid.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/dictionaryentry.h"
#include "gui/editor/editorpreparation.h"
#include "gui/spellchecker.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "network/networksettings.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "client/component/executiveconnector.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "authenticateuserreply3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using talvessa::test::ConsoleFixture;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

std::string grantedReplyFlags()
{
    qelt::data::AuthenticateUserReply reply;
    reply.set_user_name_found(true);
    reply.set_user_password_decoded(true);
    reply.set_user_session_inserted(true);
    return reply.SerializeAsString();
}

// A window that may refuse to close, and notes when it was asked. One that refuses has something
// to ask first, as a window with unsaved changes does; so has one marked asksFirst.
class OtherWindow : public AbstractMainWindow
{
public:
    bool refuse = false;
    bool asksFirst = false;
    std::function<void()> onClose;

    bool closeAsksFirst() const override { return refuse || asksFirst; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (onClose)
            onClose();
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

} // namespace

class Logon : public ConsoleFixture
{
protected:
    // Logs on as the user of the fixture through the logon dialog, typed with blanks around the
    // name and the password, which the dialog removes.
    bool logOnThroughTheDialog()
    {
        ModalDriver driver;
        driver.next()
            .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("  jdoe "))
            .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral(" Secret#1  "))
            .fill(
                QStringLiteral("serverNameLineEdit"), QString::fromLatin1(talvessa::test::TestServer::host()))
            .fill(QStringLiteral("serverPortLineEdit"), int(m_server.port()))
            .press(QStringLiteral("OK"));
        const bool sent = console()->logOn();
        talvessa::test::settle();
        EXPECT_TRUE(driver.verify());
        return sent;
    }
};

// The user's words that could not be read leave him logged on; the status bar says why his own
// words may be marked as misspelt.
TEST_F(Logon, WordsThatCannotBeReadAreToldInTheStatusBar)
{
    const struct
    {
        const char* name;
        ServerReply reply;
        const char* why;
    } cases[] = {
        {"refused", ServerReply::error(5, 2), "The server refused the request: unknown error (error 5, 2)."},
        {"unreadable", ServerReply::ok(std::string("\xff\xff\xff", 3)),
            "The server's reply could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setHandler(35, [&c](const ServerRequest&) { return c.reply; });
        ASSERT_TRUE(logOnThroughTheDialog());
        EXPECT_TRUE(loggedOn());
        EXPECT_EQ(statusText(),
            QStringLiteral("The words of your dictionary could not be read from the server, so the editors "
                           "may mark them as misspelt. ")
                + QString::fromUtf8(c.why));
        m_server.clearHandlers();
    }
}

TEST_F(Logon, RealLogonEntersTheLoggedOnModeAndLoadsTheUsersWords)
{
    int askedForUser = -1;
    m_server.setHandler(35, [&](const ServerRequest& request) {
        qelt::data::SelectDictionaryRequest select;
        select.ParseFromString(request.payload);
        askedForUser = select.dictionary_user_id();
        qelt::data::SelectDictionaryReply reply;
        reply.add_dictionary()->set_dictionary_word("Quonkulate");
        reply.add_dictionary()->set_dictionary_word("Zirbelfrax");
        return ServerReply::ok(reply.SerializeAsString());
    });
    std::vector<std::string> auditTexts;
    QObject::connect(m_component->findChild<ExecutiveConnector*>(), &ExecutiveConnector::deliverEvent,
        [&](int major, int, const std::string& text) {
            if (major == -32)
                auditTexts.push_back(text);
        });
    Hunspell* const hunspell = SpellChecker::instance()->getSpellChecker();
    ASSERT_NE(hunspell, nullptr);
    ASSERT_FALSE(hunspell->spell(std::string("Quonkulate")));
    // Audit lines are shown only while View Log is checked; checked before the logon, the
    // logon's own line shows.
    action("ViewLog")->setChecked(true);

    ASSERT_TRUE(logOnThroughTheDialog());

    EXPECT_TRUE(loggedOn());
    EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console [First Middle Last @ 127.0.0.1]"));
    EXPECT_EQ(statusText(), QStringLiteral("You have been successfully authenticated."));
    EXPECT_FALSE(action("LogOn")->isEnabled());
    EXPECT_FALSE(action("NetworkSettings")->isEnabled());
    EXPECT_TRUE(action("LogOff")->isEnabled());
    EXPECT_TRUE(action("ResetPassword")->isEnabled());
    EXPECT_FALSE(Cryptographer::instance()->isClear());
    EXPECT_EQ(Registry::instance()->getUser().user_id(), m_user.user_id());

    EXPECT_EQ(receivedOpcodes(), (std::vector<int> {3, 35}));
    EXPECT_EQ(askedForUser, m_user.user_id());
    EXPECT_TRUE(hunspell->spell(std::string("Quonkulate")));
    EXPECT_TRUE(hunspell->spell(std::string("Zirbelfrax")));
    // Downloaded words are not words of this session.
    EXPECT_TRUE(SpellChecker::instance()->getDictionaryEntries().isEmpty());

    ASSERT_EQ(auditTexts.size(), 1u);
    ASSERT_FALSE(auditTexts[0].empty());
    EXPECT_TRUE(logText().endsWith(QString::fromStdString(auditTexts[0]))) << logText().toStdString();
}

// What the first editor of a session would build is built after the logon, while the user looks
// at the console, with no exchange of its own.
TEST_F(Logon, TheEditorsFirstUseIsPreparedAfterwardsWithoutAnExchange)
{
    ASSERT_TRUE(logOn());
    // The logon and the words it reads after it land first.
    ASSERT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
    const std::vector<int> sent = receivedOpcodes();

    ASSERT_TRUE(talvessa::test::waitUntil([] { return editorpreparation::prepared(); }));
    ASSERT_TRUE(talvessa::test::waitForPostedEvents());

    EXPECT_TRUE(loggedOn());
    EXPECT_EQ(receivedOpcodes(), sent);
}

TEST_F(Logon, CancelledDialogSendsNothing)
{
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));
    EXPECT_FALSE(console()->logOn());
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_FALSE(loggedOn());
}

// A server name stored before names were checked is not used: the logon dialog shows the
// network rows with no server name and says which stored name it did not use and why; OK warns
// about the empty name, and nothing is sent until the name is one the client can use.
TEST_F(Logon, UnusableStoredServerNameIsNotUsedAndTheDialogSaysSo)
{
    NetworkSettings stored;
    stored.setServerName(QStringLiteral("talvessa server"));
    stored.setServerPort(m_server.port());
    bool rowsShown = false;
    QString nameShown;
    QString notUsed;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("serverNameLineEdit"));
            rowsShown = name->isVisible();
            nameShown = name->text();
            const auto* label = dialog->findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
            notUsed = label && label->isVisible() ? label->text() : QString();
        })
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral("Secret#1"))
        .press(QStringLiteral("OK"))
        .press(QStringLiteral("Cancel"));
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(console()->logOn());
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Log On", "Log On"}));
    EXPECT_TRUE(driver.texts().at(1).startsWith(QStringLiteral("The server name must be a host name")));
    EXPECT_TRUE(rowsShown);
    EXPECT_EQ(nameShown, QString());
    EXPECT_TRUE(
        notUsed.startsWith(QStringLiteral("The stored server name \u201ctalvessa server\u201d was not used. "
                                          "The server name must be a host name")))
        << notUsed.toStdString();
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_FALSE(loggedOn());
}

// The logon sets every name field of the user's record, empty ones too; the caption names the
// user by the names that are not empty.
TEST_F(Logon, CaptionNamesTheUserByHisNonEmptyNames)
{
    const struct
    {
        const char* name;
        const char* first;
        const char* middle;
        const char* last;
        const char* caption;
    } cases[] = {
        {"nomiddle", "Demo", "", "User", "Console [Demo User @ 127.0.0.1]"},
        {"nofirst", "", "", "Solo", "Console [127.0.0.1]"},
        {"nolast", "Mono", "M", "", "Console [127.0.0.1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qelt::data::User record;
        record.set_user_first_name(c.first);
        record.set_user_middle_name(c.middle);
        record.set_user_last_name(c.last);
        m_server.addUser(c.name, "Pass#123", record);
        ASSERT_TRUE(logOn(QString::fromLatin1(c.name), QStringLiteral("Pass#123")));
        EXPECT_TRUE(loggedOn());
        EXPECT_EQ(console()->windowTitle(), QString::fromLatin1(c.caption));
        // Back to the logged-off mode, as a new console would be.
        console()->setMode(console()->getLoggedOffMode());
    }
}

// A refused logon shows in the status line and, so that it cannot be missed, in the box of the
// matching outcome.
TEST_F(Logon, RefusedFlagsAreReportedInTheStatusBarAndABox)
{
    const struct
    {
        const char* name;
        const char* password;
        const char* status;
        const char* box;
        QMessageBox::Icon icon;
    } cases[] = {
        {"nobody", "Secret#1", "User name not found.", "Incorrect user name; please try again.",
            QMessageBox::Warning},
        {"jdoe", "wrong", "User password incorrect.", "Incorrect password; please try again.",
            QMessageBox::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        int icon = -1;
        QString statusDuringBox;
        ModalDriver driver;
        driver.next()
            .run([&](QWidget* box) {
                icon = talvessa::test::messageBoxIcon(box);
                statusDuringBox = statusText();
            })
            .press(QDialogButtonBox::Ok);
        ASSERT_TRUE(logOn(QString::fromLatin1(c.name), QString::fromLatin1(c.password)));
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), QStringList {"Authenticate User"});
        EXPECT_EQ(driver.texts(), QStringList {QString::fromLatin1(c.box)});
        EXPECT_EQ(icon, int(c.icon));
        EXPECT_EQ(statusDuringBox, QString::fromLatin1(c.status));
        EXPECT_EQ(statusText(), QString::fromLatin1(c.status));
        EXPECT_FALSE(loggedOn());
        EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console"));
        EXPECT_TRUE(Registry::instance()->getUserName().empty());
        EXPECT_TRUE(Cryptographer::instance()->isClear());
    }

    qelt::data::AuthenticateUserReply noSession;
    noSession.set_user_name_found(true);
    noSession.set_user_password_decoded(true);
    m_server.setHandler(
        3, [&](const ServerRequest&) { return ServerReply::ok(noSession.SerializeAsString()); });
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    ASSERT_TRUE(logOn());
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts(),
        QStringList {QStringLiteral("Cannot create a session; please contact your Talvessa Administrator.")});
    EXPECT_EQ(statusText(), QStringLiteral("User session not created."));
    EXPECT_FALSE(loggedOn());
    // A refused logon downloads no words.
    EXPECT_EQ(receivedOpcodes(), (std::vector<int> {3, 3, 3}));
}

// Through the logon dialog, a refused logon asks again: the same dialog with the user name and
// the network rows as they were and an empty password, until the logon succeeds or the user
// cancels.
TEST_F(Logon, WrongPasswordShowsItsBoxAndAsksAgainWithTheUserNameKept)
{
    QString nameShown;
    QString passwordShown = QStringLiteral("unset");
    QString serverShown;
    bool passwordFocused = false;
    ModalDriver driver;
    driver.next()
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral("wrong"))
        .fill(QStringLiteral("serverNameLineEdit"), QString::fromLatin1(talvessa::test::TestServer::host()))
        .fill(QStringLiteral("serverPortLineEdit"), int(m_server.port()))
        .press(QStringLiteral("OK"));
    driver.next().press(QDialogButtonBox::Ok);
    driver.next()
        .run([&](QWidget* dialog) {
            nameShown = dialog->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))->text();
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("userPasswordLineEdit"));
            passwordShown = password->text();
            passwordFocused = dialog->focusWidget() == password;
            serverShown = dialog->findChild<QLineEdit*>(QStringLiteral("serverNameLineEdit"))->text();
        })
        .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(Password))
        .press(QStringLiteral("OK"));
    EXPECT_TRUE(console()->logOn());
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Log On", "Authenticate User", "Log On"}));
    EXPECT_EQ(driver.seen().at(1).text, QStringLiteral("Incorrect password; please try again."));
    EXPECT_EQ(nameShown, QStringLiteral("jdoe"));
    EXPECT_EQ(passwordShown, QString());
    EXPECT_TRUE(passwordFocused);
    EXPECT_EQ(serverShown, QString::fromLatin1(talvessa::test::TestServer::host()));
    EXPECT_TRUE(loggedOn());
    EXPECT_EQ(receivedOpcodes(), (std::vector<int> {3, 3, 35}));
}

TEST_F(Logon, CancellingTheSecondAskLeavesTheConsoleLoggedOff)
{
    ModalDriver driver;
    driver.next()
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("nobody"))
        .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral("Secret#1"))
        .fill(QStringLiteral("serverNameLineEdit"), QString::fromLatin1(talvessa::test::TestServer::host()))
        .fill(QStringLiteral("serverPortLineEdit"), int(m_server.port()))
        .press(QStringLiteral("OK"));
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().press(QStringLiteral("Cancel"));
    // The request was sent, though refused.
    EXPECT_TRUE(console()->logOn());
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Log On", "Authenticate User", "Log On"}));
    EXPECT_EQ(statusText(), QStringLiteral("User name not found."));
    EXPECT_FALSE(loggedOn());
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {3});
}

struct OutcomeCase
{
    const char* name;
    int majorErcode; // as the server sends it; 1 means none
    int minorErcode;
    QMessageBox::Icon icon;
    QString text;
};

class LogonOutcome : public Logon, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(LogonOutcome, ServerErrorWithAllFlagsSetIsShownInABox)
{
    const OutcomeCase& c = GetParam();
    m_server.setHandler(3, [&](const ServerRequest&) {
        return ServerReply::error(c.majorErcode, c.minorErcode, grantedReplyFlags());
    });
    int icon = -1;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* box) { icon = talvessa::test::messageBoxIcon(box); })
        .press(QDialogButtonBox::Ok);
    ASSERT_TRUE(logOn());
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Authenticate User"));
    EXPECT_EQ(driver.seen()[0].text, c.text);
    EXPECT_EQ(icon, int(c.icon));
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(action("LogOn")->isEnabled());
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {3});
}

const QString UpgradeText
    = QStringLiteral("Please uninstall this version of the program and install the latest version (you can "
                     "always download the "
                     "latest version of this program from <a href=\"https://talvessa.example/download\">"
                     "https://talvessa.example/download</a>).");

INSTANTIATE_TEST_SUITE_P(Console, LogonOutcome,
    ::testing::Values(OutcomeCase {"DatabaseConnection", 3, 1, QMessageBox::Critical,
                          "Authenticate user database connection error."},
        OutcomeCase {"ExecuteStatement", 4, 1, QMessageBox::Critical,
            "Cannot execute a database statement; please contact your Talvessa Administrator."},
        OutcomeCase {"InvalidArgument", 5, 1, QMessageBox::Critical,
            "Authenticate user database invalid argument error."},
        OutcomeCase {
            "NullPointer", 6, 1, QMessageBox::Critical, "Authenticate user database null pointer error."},
        OutcomeCase {"PrepareStatement", 7, 1, QMessageBox::Critical,
            "Cannot prepare a database statement; please contact your Talvessa Administrator."},
        OutcomeCase {"BadPassword", 63, 1, QMessageBox::Warning, "Incorrect password; please try again."},
        OutcomeCase {"BadSequenceValue", 64, 1, QMessageBox::Critical,
            "Bad sequence value: please contact your Talvessa Administrator."},
        OutcomeCase {"Decryption", 80, 1, QMessageBox::Critical,
            "Decryption error: please contact your Talvessa Administrator."},
        OutcomeCase {"Encryption", 81, 1, QMessageBox::Critical,
            "Encryption error: please contact your Talvessa Administrator."},
        OutcomeCase {"InsertSession", 82, 1, QMessageBox::Critical,
            "Cannot create a session; please contact your Talvessa Administrator."},
        OutcomeCase {"MajorProtocol", 84, 1, QMessageBox::Warning, UpgradeText},
        OutcomeCase {"MinorProtocol", 85, 1, QMessageBox::Warning, UpgradeText},
        OutcomeCase {"NoUserFound", 90, 1, QMessageBox::Warning, "Incorrect user name; please try again."},
        OutcomeCase {"OtherCode", 42, 7, QMessageBox::Critical,
            "Authentication failed (with major error code 42 and minor error code 7); please contact your "
            "Talvessa Administrator."}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(Logon, UnreachableServerShowsTheNoReplyWarning)
{
    int icon = -1;
    talvessa::test::LogCapture log;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* box) { icon = talvessa::test::messageBoxIcon(box); })
        .press(QDialogButtonBox::Ok);
    const int port = talvessa::test::TestServer::unusedPort();
    ASSERT_TRUE(console()->logOnWithNamePassword(QStringLiteral("jdoe"), QStringLiteral("Secret#1"),
        QStringLiteral("127.0.0.1"), port, QStringLiteral("America/New_York")));
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Authenticate User"));
    // The box names the server and the port tried, which the user may not have typed.
    EXPECT_TRUE(driver.seen()[0].text.startsWith(QStringLiteral(
        "No reply was received from the server 127.0.0.1 at port %1; please verify the following:<ul>")
                                                     .arg(port)))
        << driver.seen()[0].text.toStdString();
    EXPECT_EQ(icon, int(QMessageBox::Warning));
    EXPECT_NE(statusText(), QStringLiteral("User name not found."));
    EXPECT_FALSE(loggedOn());
    EXPECT_EQ(talvessa::test::clientLogLines(log), QStringList());
}

// A logon exchange that brought no usable reply is told as such, whatever the header read before
// it failed carried: never as the server's refusal with its codes.
TEST_F(Logon, ALogonWithoutAUsableReplyIsToldAsNoReplyNeverAsARefusal)
{
    using talvessa::test::Fault;
    using talvessa::test::ReplyFrame;
    const QString noReply = QStringLiteral(
        "No reply was received from the server 127.0.0.1 at port %1; please verify the following:<ul>")
                                .arg(m_server.port());
    const struct
    {
        const char* name;
        std::function<void(talvessa::test::TestServer&)> arrange;
        QString told;
    } cases[] = {
        {"broken after a header with a random pair",
            [](talvessa::test::TestServer& server) {
                server.setFault(Fault::IvecLength17);
                server.setFrameHook([](ReplyFrame& frame) {
                    frame.header[7] = 869362335;
                    frame.header[8] = -381575232;
                });
            },
            noReply},
        {"a tag that does not verify",
            [](talvessa::test::TestServer& server) { server.setFault(Fault::FlipTagBit); }, noReply},
        {"a reply too large",
            [](talvessa::test::TestServer& server) { server.setFault(Fault::HugeCodeLength, 100 << 20); },
            QStringLiteral("The server's reply was too large.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(m_server);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        ASSERT_TRUE(console()->logOnWithNamePassword(QStringLiteral("jdoe"), QStringLiteral("Secret#1"),
            QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("America/New_York")));
        talvessa::test::settle();
        m_server.setFault(Fault::None);
        m_server.setFrameHook({});
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Authenticate User"));
        EXPECT_TRUE(driver.seen()[0].text.startsWith(c.told)) << driver.seen()[0].text.toStdString();
        EXPECT_FALSE(driver.seen()[0].text.contains(QStringLiteral("Authentication failed")));
        EXPECT_FALSE(loggedOn());
    }
}

// A granted logon whose session the gateway cannot install (a malformed session key, a reply
// that does not parse) leaves the console logged off with the decryption error.
TEST_F(Logon, GrantedLogonThatCannotBeInstalledStaysLoggedOff)
{
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        QStringList log;
    } cases[] = {
        {"short session key",
            [&] {
                m_server.setLogonValuesHook(
                    [](talvessa::test::LogonValues& values) { values.encryptionKey.pop_back(); });
            },
            {}},
        {"reply that does not parse",
            [&] {
                m_server.setHandler(3, [](const ServerRequest&) { return ServerReply::ok("\xff\xff\xff"); });
            },
            {"ServerComponent: the logon reply does not parse!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        talvessa::test::LogCapture log;
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        ASSERT_TRUE(logOn());
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(
            driver.texts(), (QStringList {"Decryption error: please contact your Talvessa Administrator."}));
        EXPECT_FALSE(loggedOn());
        EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console"));
        EXPECT_TRUE(Registry::instance()->getUserName().empty());
        EXPECT_TRUE(Cryptographer::instance()->isClear());
        EXPECT_EQ(talvessa::test::clientLogLines(log), c.log);
    }
}

TEST_F(Logon, ErrorReplyThatDoesNotParseShowsItInTheCaption)
{
    m_server.setHandler(3, [](const ServerRequest&) { return ServerReply::error(42, 7, "\xff\xff\xff"); });
    ModalDriver driver;
    ASSERT_TRUE(logOn());
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_EQ(console()->windowTitle(), QStringLiteral("CannotParseReply."));
    EXPECT_FALSE(loggedOn());
}

class Logoff : public Logon
{
protected:
    Logoff()
    {
        m_userId = m_user.user_id();
        EXPECT_TRUE(logOn());
        EXPECT_TRUE(loggedOn());
        m_server.clearRequests();
    }

    // Runs the logoff in the event loop with the question answered; the loop's status.
    int logOffAnswering(QMessageBox::StandardButton answer, bool* result = nullptr)
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::StandardButton(int(answer)));
        bool loggedOff = false;
        const int status = talvessa::test::runInEventLoop([&] { loggedOff = console()->logOff(); });
        EXPECT_TRUE(driver.verify());
        m_question = driver.seen().empty() ? talvessa::test::SeenDialog() : driver.seen()[0];
        if (result)
            *result = loggedOff;
        return status;
    }

    int m_userId = 0;
    talvessa::test::SeenDialog m_question;
};

TEST_F(Logoff, SendsTheSessionsWordsThenTheTerminateRequestAndEnds)
{
    SpellChecker* const spellChecker = SpellChecker::instance();
    const std::vector<std::string> words {"Alpharqa", "Betruvian", "Gammoxel"};
    for (const std::string& word : words) {
        spellChecker->getSpellChecker()->add(word);
        spellChecker->addDictionaryEntry(DictionaryEntry(word, "", "", DictionaryEntry::UserAccess));
    }
    action("ViewLog")->setChecked(true);

    bool result = false;
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes, &result), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(m_question.title, QStringLiteral("Console [First Middle Last @ 127.0.0.1]"));
    EXPECT_EQ(m_question.text, QStringLiteral("Do you want to log off and exit the application?"));

    EXPECT_EQ(receivedOpcodes(), (std::vector<int> {20, 20, 20, 4}));
    std::vector<std::string> stored = m_server.dictionaryWords(m_userId);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, words);
    for (const ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode != 20)
            continue;
        qelt::data::InsertDictionaryRequest insert;
        ASSERT_TRUE(insert.ParseFromString(request.payload));
        EXPECT_EQ(insert.dictionary().dictionary_user_id(), m_userId);
    }
    EXPECT_TRUE(m_server.requests().back().payload.empty());

    EXPECT_FALSE(loggedOn());
    EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console"));
    EXPECT_TRUE(Registry::instance()->getUserName().empty());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    EXPECT_TRUE(spellChecker->getDictionaryEntries().isEmpty());
    EXPECT_FALSE(spellChecker->getSpellChecker()->spell(std::string("Alpharqa")));
    // The terminate request is audited after View Log was disabled; its line still shows.
    EXPECT_FALSE(action("ViewLog")->isEnabled());
    EXPECT_FALSE(logText().isEmpty());
}

// Nothing of the session stays in memory: the values the logon reply brought (the user's password
// verifier among them) and the session id go with the password hash and the session key.
TEST_F(Logoff, LeavesNoLogonValueOrSessionIdInMemory)
{
    ClientAuthenticationContext* const context = ClientAuthenticationContext::instance();
    ASSERT_TRUE(context->holdsLogonValues());
    ASSERT_NE(MessageDispatcher::getSessionId(), DbId::m_NullId);
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes), 0);
    EXPECT_FALSE(context->holdsLogonValues());
    EXPECT_EQ(MessageDispatcher::getSessionId(), DbId::m_NullId);
    EXPECT_TRUE(MessageDispatcher::getSessionCreationDate().empty());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
}

// A logoff ends the program as soon as the server answered its terminate request: it does not
// read the spelling dictionary again for a session that will not come (a second and more of
// reading, which the process spent after the reply before it ended).
TEST_F(Logoff, EndsWithoutBuildingASpellingEngineForNoSession)
{
    SpellChecker* const spellChecker = SpellChecker::instance();
    ASSERT_TRUE(spellChecker->getSpellChecker());
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes), 0);
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
    EXPECT_FALSE(spellChecker->hasEngine());
}

TEST_F(Logoff, WithoutNewWordsSendsOnlyTheTerminateRequest)
{
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes), 0);
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
}

// How the server takes the session's words at logoff.
struct WordsUpload
{
    const char* name;
    std::function<void(talvessa::test::TestServer&)> arrange;
    std::vector<int> received; // by the server, during the logoff
    std::size_t stored; // of the three words
};

class LogoffWords : public Logoff, public ::testing::WithParamInterface<WordsUpload>
{
};

// The session's words go together at logoff, and their upload tells its outcome once, however
// they are answered: a word the server refused is lost with the session, and the one terminate
// request follows the others; a server that cannot be reached is sent no terminate request.
// Either way the logoff ends, and the session in the client with it. (A server that never
// answers takes one Cancel: SilentServer.LogoffWithThreeNewWordsTakesOneCancel.)
TEST_P(LogoffWords, EndTheLogoffOnceWhateverTheirAnswers)
{
    const WordsUpload& c = GetParam();
    SpellChecker* const spellChecker = SpellChecker::instance();
    for (const std::string word : {"Alpharqa", "Betruvian", "Gammoxel"}) {
        if (spellChecker->getSpellChecker())
            spellChecker->getSpellChecker()->add(word);
        spellChecker->addDictionaryEntry(DictionaryEntry(word, "", "", DictionaryEntry::UserAccess));
    }
    c.arrange(m_server);

    bool result = false;
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes, &result), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(receivedOpcodes(), c.received);
    EXPECT_EQ(m_server.dictionaryWords(m_userId).size(), c.stored);
    EXPECT_FALSE(loggedOn());
    EXPECT_EQ(MessageDispatcher::getSessionId(), DbId::m_NullId);
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    EXPECT_TRUE(spellChecker->getDictionaryEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Console, LogoffWords,
    ::testing::Values(WordsUpload {"AllStored", [](talvessa::test::TestServer&) {}, {20, 20, 20, 4}, 3},
        WordsUpload {"OneRefused",
            [](talvessa::test::TestServer& server) { server.scriptNext(20, ServerReply::error(5, 2)); },
            {20, 20, 20, 4}, 2},
        WordsUpload {"ServerStopped",
            [](talvessa::test::TestServer&) {
                MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
            },
            {}, 0},
        // The server ends the session (a restart) while the words are on their way: the logoff
        // still ends, with no terminate request sent outside the session.
        WordsUpload {"FirstEndsTheSession",
            [](talvessa::test::TestServer& server) { server.endSessionOnNextRequest(20); }, {20, 20, 20}, 0},
        WordsUpload {"LastEndsTheSession",
            [](talvessa::test::TestServer& server) { server.endSessionOnNextRequest(20, 2); }, {20, 20, 20},
            2},
        WordsUpload {"TerminateEndsTheSession",
            [](talvessa::test::TestServer& server) { server.endSessionOnNextRequest(4); }, {20, 20, 20, 4},
            3}),
    [](const ::testing::TestParamInfo<WordsUpload>& info) { return std::string(info.param.name); });

TEST_F(Logoff, DeclinedKeepsTheSessionAndRefusesTheClose)
{
    const QString caption = console()->windowTitle();
    bool result = true;
    EXPECT_EQ(logOffAnswering(QMessageBox::No, &result), talvessa::test::LoopNotEnded);
    EXPECT_FALSE(result);
    EXPECT_TRUE(loggedOn());
    EXPECT_EQ(console()->windowTitle(), caption);
    EXPECT_FALSE(Cryptographer::instance()->isClear());

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::No);
    bool closed = true;
    EXPECT_EQ(
        talvessa::test::runInEventLoop([&] { closed = console()->close(); }), talvessa::test::LoopNotEnded);
    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(console()->isVisible());
    EXPECT_TRUE(loggedOn());
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(Logoff, ClosingTheConsoleLogsOffAfterTheQuestion)
{
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    EXPECT_EQ(talvessa::test::runUntilExit([&] { console()->close(); }), 0);
    EXPECT_TRUE(driver.verify());
    // It stays open until the server answered the terminate request, then closes.
    EXPECT_TRUE(!console() || !console()->isVisible());
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
    EXPECT_TRUE(Registry::instance()->getUserName().empty());
}

// A close of the console while the logoff asks its question does not start a second logoff.
TEST_F(Logoff, CloseDuringTheQuestionIsRefusedAndTheLogoffGoesOn)
{
    bool closedDuringQuestion = true;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget*) { closedDuringQuestion = console()->close(); })
        .press(QDialogButtonBox::Yes);
    bool result = false;
    EXPECT_EQ(talvessa::test::runUntilExit([&] { result = console()->logOff(); }), 0);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_FALSE(closedDuringQuestion);
    EXPECT_TRUE(result);
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
}

TEST_F(Logoff, ClosesTheOtherWindowsFirstWhileTheSessionIsAlive)
{
    OtherWindow* editor = new OtherWindow;
    editor->asksFirst = true;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    std::size_t requestsWhenAsked = 99;
    bool keyWhenAsked = false;
    editor->onClose = [&] {
        requestsWhenAsked = m_server.requests().size();
        keyWhenAsked = !Cryptographer::instance()->isClear();
    };
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes), 0);
    EXPECT_EQ(requestsWhenAsked, 0u);
    EXPECT_TRUE(keyWhenAsked);
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});
}

TEST_F(Logoff, WindowThatRefusesToCloseStopsTheLogoff)
{
    OtherWindow editor;
    editor.refuse = true;
    editor.show();
    bool result = true;
    EXPECT_EQ(logOffAnswering(QMessageBox::Yes, &result), talvessa::test::LoopNotEnded);
    EXPECT_FALSE(result);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(loggedOn());
    EXPECT_FALSE(Cryptographer::instance()->isClear());
    EXPECT_TRUE(m_server.requests().empty());
}

// A client without both logon keys sends no logon: one box says which key stands in the way, the
// file and where it was named, and what to set where. These cases run in processes of their own
// (the handshake reads its keys once per process): one whose environment names no key and whose
// settings name none, one whose environment names a private key file that is not there.
class LogonWithoutKeys : public ConsoleFixture
{
};

TEST_F(LogonWithoutKeys, SaysWhatToSetAndSendsNothing)
{
    const char* const named = std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE");
    if (!named || (*named && QFileInfo::exists(QString::fromLocal8Bit(named))))
        GTEST_SKIP() << "runs without a usable private key";
    int icon = -1;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* box) { icon = talvessa::test::messageBoxIcon(box); })
        .press(QDialogButtonBox::Ok);
    EXPECT_FALSE(logOn());
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Authenticate User"));
    EXPECT_EQ(icon, int(QMessageBox::Critical));
    const QString shown = driver.seen()[0].shownTexts.join(QLatin1Char('\n'));
    QStringList expected {QStringLiteral("TALVESSA_CLIENT_PRIVATE_KEY_FILE"),
        QStringLiteral("TALVESSA_SERVER_PUBLIC_KEY_FILE"),
        QStringLiteral("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE"),
        QStringLiteral("LogonKeys/ClientPrivateKeyFile"), QStringLiteral("LogonKeys/ServerPublicKeyFile"),
        QSettings().fileName(),
        QSettings(
            QSettings::SystemScope, QCoreApplication::organizationName(), QCoreApplication::applicationName())
            .fileName()};
    if (*named)
        expected << QStringLiteral(
            "The client's private key %1, named by TALVESSA_CLIENT_PRIVATE_KEY_FILE, cannot be read")
                        .arg(QString::fromLocal8Bit(named));
    else
        expected << QStringLiteral("This client has no logon keys, so it cannot log on.");
    for (const QString& part : expected)
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << "\n in: " << shown.toStdString();
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_FALSE(loggedOn());
}
