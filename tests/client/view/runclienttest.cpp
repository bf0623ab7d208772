// `./setup.sh run` as a new user meets it, past the installing and the build: the script it ends
// in (tools/runclient.sh) starts the built client on a virtual screen, beside the local test
// server when the user's settings name none. A probe preloaded into the client (walkprobe.cpp)
// walks it as the user does: the logon dialog's server and port, a logon as alice, the document
// browser and her home folder. Each run has a home folder of its own; the script's store lies in
// its data folder, and is seeded from an earlier run of the server, so that what the user made
// before is there.

#include "support/childprocess.h"
#include "support/server/testserver.h"
#include "support/testserverprogram.h"
#include "support/timeoutfactor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using talvessa::test::ChildProcess;

namespace {

std::string fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The "walk: key=value" lines the probe wrote, by key (the last of each).
std::map<std::string, std::string> walkLines(const std::string& output)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("walk: ", 0) != 0)
            continue;
        const std::string::size_type equals = line.find('=');
        if (equals != std::string::npos)
            lines[line.substr(6, equals - 6)] = line.substr(equals + 1);
    }
    return lines;
}

bool somethingListensOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

class Run : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char* name : {"TALVESSA_RUN_SCRIPT", "TALVESSA_BUILD_DIR", "TALVESSA_WALK_PROBE"})
            ASSERT_FALSE(fromEnvironment(name).empty()) << name << " names nothing";
        ASSERT_FALSE(fromEnvironment("DISPLAY").empty()) << "runs on a virtual screen";
    }

    std::string home(const QString& path = QString()) const
    {
        return (path.isEmpty() ? m_home.path() : m_home.filePath(path)).toStdString();
    }
    // Where the script keeps the local server's records: the user's data folder.
    QString store() const
    {
        return m_home.filePath(QStringLiteral("data/Talvessa/TalvessaClient/local-test-server.sqlite"));
    }
    QString userSettings() const
    {
        return m_home.filePath(QStringLiteral("config/Talvessa/TalvessaClient.conf"));
    }

    // An earlier run: the server made its store and its users, and alice left a folder, which the
    // "logon" walk finds in her home folder.
    void seedAnEarlierRun() const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(store()).path()));
        {
            talvessa::test::TestServerProgram earlier(
                fromEnvironment("TALVESSA_BUILD_DIR") + "/tests/support/server/talvessa_test_server_app",
                {"--data", store().toStdString(), "0"});
            ASSERT_NE(earlier.port(), 0) << earlier.banner();
            ASSERT_TRUE(earlier.terminate());
        }
        // The store holds the users' password verifiers: the server made it readable by its owner alone.
        struct stat made = {};
        ASSERT_EQ(::stat(QFile::encodeName(store()).constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 0777, 0600u);
        {
            talvessa::test::TestServer::Options options;
            options.dataFile = store().toStdString();
            talvessa::test::TestServer server(options);
            bool found = false;
            for (const qelt::data::User& user : server.store().users()) {
                if (user.user_first_name() == "Alice") {
                    server.store().addFolder(user.user_folder_id(), "Kept from the last run");
                    found = true;
                }
            }
            ASSERT_TRUE(found);
        }
    }

    // The script as `./setup.sh run` ends in it, its client walked as `walk` says.
    std::unique_ptr<ChildProcess> run(const char* walk)
    {
        ChildProcess::Options options;
        options.environment
            = {"HOME=" + home(), "XDG_CONFIG_HOME=" + home("config"), "XDG_DATA_HOME=" + home("data"),
                "XDG_CACHE_HOME=" + home("cache"), "LD_PRELOAD=" + fromEnvironment("TALVESSA_WALK_PROBE"),
                std::string("TALVESSA_RUN_WALK=") + walk, "QT_QPA_PLATFORM=xcb"};
        auto script = std::make_unique<ChildProcess>(fromEnvironment("TALVESSA_RUN_SCRIPT"),
            std::vector<std::string> {fromEnvironment("TALVESSA_BUILD_DIR")}, options);
        EXPECT_TRUE(script->started()) << script->startError();
        EXPECT_TRUE(script->waitForFinished(talvessa::test::scaled(std::chrono::seconds(120))))
            << script->output() << script->errorOutput();
        return script;
    }

    // The port the script's local server listened on, from what it said; 0 when it started none.
    static int runsPort(const std::string& output)
    {
        const std::string said = "listens on 127.0.0.1:";
        const std::string::size_type at = output.find(said);
        return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + said.size());
    }

    // What a "logon" walk saw, by key; "(not said)" for a key it did not report.
    static std::string seen(const std::map<std::string, std::string>& walk, const char* key)
    {
        const auto it = walk.find(key);
        return it == walk.end() ? std::string("(not said)") : it->second;
    }

    // Writes the user's own settings file.
    void writeUserSettings(const char* text) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(userSettings()).path()));
        QFile settings(userSettings());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(text);
    }

    // A run whose local server started and whose client, walked with "logon", logged alice on to
    // it: the logon dialog offered the run's server and port.
    void expectLoggedOnAtTheRunsServer(const ChildProcess& script) const
    {
        const std::string output = script.output();
        EXPECT_EQ(script.exitCode(), 0) << output << script.errorOutput();
        const int port = runsPort(output);
        ASSERT_GT(port, 0) << output;
        const std::map<std::string, std::string> walk = walkLines(output);
        EXPECT_EQ(seen(walk, "server"), "127.0.0.1") << output;
        EXPECT_EQ(seen(walk, "port"), std::to_string(port)) << output;
        EXPECT_EQ(seen(walk, "caption"), "Console [Alice Archer @ 127.0.0.1]") << output;
        EXPECT_EQ(seen(walk, "stuck"), "(not said)") << output;
    }

    QTemporaryDir m_home;
};

} // namespace

// With no server in the user's settings, the local server starts on a free port with its records
// in the user's data folder; the logon dialog offers it, alice logs on and her home folder lists
// what an earlier run left there; when the client ends, the server is gone, and the user's own
// settings name no server.
TEST_F(Run, StartsTheLocalServerBesideTheClientAndEndsIt)
{
    seedAnEarlierRun();
    const std::unique_ptr<ChildProcess> script = run("logon");
    const std::string output = script->output();
    EXPECT_EQ(script->exitCode(), 0) << output << script->errorOutput();
    const std::map<std::string, std::string> walk = walkLines(output);
    const std::string::size_type at = output.find("listens on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << output;
    const int port = std::atoi(output.c_str() + at + std::string("listens on 127.0.0.1:").size());
    ASSERT_GT(port, 0);
    EXPECT_NE(output.find(store().toStdString()), std::string::npos) << output;
    EXPECT_NE(output.find("alice (password alice), bob (bob) or carol (carol)"), std::string::npos) << output;

    const auto seen = [&walk](const char* key) {
        const auto it = walk.find(key);
        return it == walk.end() ? std::string("(not said)") : it->second;
    };
    EXPECT_EQ(seen("server"), "127.0.0.1");
    EXPECT_EQ(seen("port"), std::to_string(port));
    EXPECT_EQ(seen("caption"), "Console [Alice Archer @ 127.0.0.1]") << output;
    EXPECT_EQ(seen("listed"), "Kept from the last run") << output;
    EXPECT_EQ(seen("stuck"), "(not said)") << output;

    EXPECT_FALSE(somethingListensOn(port)) << "the local server outlived the client";
    EXPECT_TRUE(QFileInfo::exists(store()));
    // The run's server was a setting of the run's own: the user's settings name none.
    QFile settings(userSettings());
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settings.readAll().contains("ServerName")) << userSettings().toStdString();
    }
}

// As a new user tries it: a first run, Edit > Network settings, only the zone changed, OK; the
// dialog said the server was the run's, and the user's settings hold the zone alone, so the next
// run starts the local server again and alice logs on.
TEST_F(Run, ChangingOnlyTheZoneLeavesTheNextRunItsServer)
{
    seedAnEarlierRun();
    const std::unique_ptr<ChildProcess> first = run("zone");
    const std::string output = first->output();
    EXPECT_EQ(first->exitCode(), 0) << output << first->errorOutput();
    const std::map<std::string, std::string> walk = walkLines(output);
    EXPECT_EQ(seen(walk, "server"), "127.0.0.1") << output;
    EXPECT_EQ(seen(walk, "port"), std::to_string(runsPort(output))) << output;
    EXPECT_EQ(seen(walk, "source"),
        "The server name and port shown are this run's: ./setup.sh run set them for the local test server it "
        "started, and they are not in your settings. OK stores them there only if you change them.")
        << output;
    EXPECT_EQ(seen(walk, "stuck"), "(not said)") << output;
    QFile settings(userSettings());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << output;
    const QByteArray stored = settings.readAll();
    EXPECT_TRUE(stored.contains("DefaultTimeZone=Europe/Berlin")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("Server")) << stored.toStdString();

    const std::unique_ptr<ChildProcess> second = run("logon");
    expectLoggedOnAtTheRunsServer(*second);
}

// A settings file whose server name is empty names no server, whatever port it holds: the local
// server starts, and the client takes the run's server and port together, not the file's port with
// the run's name.
TEST_F(Run, AnEmptyServerNameInTheSettingsNamesNone)
{
    seedAnEarlierRun();
    writeUserSettings("[NetworkSettings]\nServerName=\nServerPort=24555\nDefaultTimeZone=Europe/Berlin\n");
    const std::unique_ptr<ChildProcess> script = run("logon");
    expectLoggedOnAtTheRunsServer(*script);
    EXPECT_EQ(script->output().find("your settings name the server"), std::string::npos) << script->output();
}

// Settings that still name the server of an earlier run (127.0.0.1, where nothing listens now): the
// run says so and gives the one command that takes it out; after it, the next run starts the local
// server again and alice logs on, and the user's zone stays.
TEST_F(Run, SaysWhenTheSettingsNameAnEarlierRunsServerAndHowBack)
{
    // A port where nothing listens: one the system handed out and that is free again.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);
    const int gone = ntohs(address.sin_port);
    writeUserSettings(("[NetworkSettings]\nDefaultTimeZone=Europe/Berlin\nServerName=127.0.0.1\nServerPort="
        + std::to_string(gone) + "\n")
                          .c_str());

    const std::unique_ptr<ChildProcess> first = run("look");
    const std::string output = first->output();
    EXPECT_EQ(first->exitCode(), 0) << output << first->errorOutput();
    EXPECT_NE(output.find("runclient: nothing listens on 127.0.0.1 port " + std::to_string(gone)
                  + ": the server of an earlier run, stored in " + userSettings().toStdString() + "."),
        std::string::npos)
        << output;
    EXPECT_EQ(runsPort(output), 0) << output;
    const std::string lead
        = "runclient: to start the local test server again, take it out of your settings and "
          "run again: ";
    const std::string::size_type at = output.find(lead);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string command = output.substr(at + lead.size(), output.find('\n', at) - at - lead.size());

    ChildProcess back("bash", {"-c", command});
    ASSERT_TRUE(back.started()) << back.startError();
    ASSERT_TRUE(back.waitForFinished(talvessa::test::scaled(std::chrono::seconds(30))));
    EXPECT_EQ(back.exitCode(), 0) << command << "\n" << back.errorOutput();

    seedAnEarlierRun();
    const std::unique_ptr<ChildProcess> second = run("logon");
    expectLoggedOnAtTheRunsServer(*second);
    QFile settings(userSettings());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray left = settings.readAll();
    EXPECT_FALSE(left.contains("ServerName")) << left.toStdString();
    EXPECT_TRUE(left.contains("DefaultTimeZone=Europe/Berlin")) << left.toStdString();
}

// A user whose settings name a server gets the client alone: no server starts and no store is
// made, and the logon dialog offers the server he set.
TEST_F(Run, StartsTheClientAloneWhenTheSettingsNameAServer)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userSettings()).path()));
    QFile settings(userSettings());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[NetworkSettings]\nServerName=talvessa.example.org\nServerPort=4433\n");
    settings.close();

    const std::unique_ptr<ChildProcess> script = run("look");
    const std::string output = script->output();
    EXPECT_EQ(script->exitCode(), 0) << output << script->errorOutput();
    EXPECT_NE(output.find("your settings name the server talvessa.example.org; starting the client alone"),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("listens on"), std::string::npos) << output;
    const std::map<std::string, std::string> walk = walkLines(output);
    EXPECT_EQ(walk.count("server") ? walk.at("server") : "", "talvessa.example.org") << output;
    EXPECT_EQ(walk.count("port") ? walk.at("port") : "", "4433") << output;
    EXPECT_FALSE(QFileInfo::exists(store()));
}
