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

    QTemporaryDir m_home;
};

} // namespace

// With no server in the user's settings, the local server starts on a free port with its records
// in the user's data folder; the logon dialog offers it, alice logs on and her home folder lists
// what an earlier run left there; when the client ends, the server is gone, and the user's own
// settings name no server.
TEST_F(Run, StartsTheLocalServerBesideTheClientAndEndsIt)
{
    // An earlier run: the server made its store and its users, and alice left a folder.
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
