// The standalone test server lets its seeded users log on, as someone trying the client by hand
// would, and keeps their records across a restart when it is given a data file.

#include "support/server/clientsession.h"
#include "support/testserverprogram.h"

#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The standalone program, started on a free port.
class App : public talvessa::test::TestServerProgram
{
public:
    explicit App(const std::vector<std::string>& arguments = {})
        : TestServerProgram(TALVESSA_TEST_SERVER_APP, arguments)
    { }
};

TEST(TestServerApp, LetsEachSeededUserLogOnWithHisHomeFolder)
{
    App app;
    ASSERT_NE(app.port(), 0) << app.banner();
    struct Case
    {
        const char* name;
        const char* first;
    };
    for (const Case& c : {Case {"alice", "Alice"}, Case {"bob", "Bob"}, Case {"carol", "Carol"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(app.banner().find(std::string(c.name) + " / " + c.name), std::string::npos);
        const auto outcome = talvessa::test::logOn("127.0.0.1", app.port(), c.name, c.name);
        EXPECT_TRUE(outcome.installed);
        EXPECT_EQ(outcome.user.user_first_name(), c.first);
        EXPECT_NE(outcome.user.user_folder_id(), 0);
        EXPECT_NE(outcome.user.user_message_folder_id(), 0);
        EXPECT_TRUE(talvessa::test::logOff());
    }
    EXPECT_TRUE(app.terminate());
}

// Ctrl+C or SIGTERM ends the server at once, also while it holds a reply that --delay makes it
// hold for minutes; the client that waited sees the connection end.
TEST(TestServerApp, EndsOnSigtermWhileItHoldsADelayedReply)
{
    App app({"--delay", "600000"});
    ASSERT_NE(app.port(), 0) << app.banner();
    // The server is watched and ended from a thread of its own while the client's logon waits in
    // the event loop of this one.
    std::atomic<bool> holding {false};
    std::atomic<bool> terminated {false};
    std::thread watcher([&] {
        holding = app.process().readOutputUntil(
            [](const std::string& output) {
                return output.find("Holding a reply 600000 ms") != std::string::npos;
            },
            std::chrono::seconds(30));
        // Far less than the reply is held: the server does not sit out its delay.
        terminated = app.terminate();
    });
    const bool loggedOn = talvessa::test::logOn("127.0.0.1", app.port(), "alice", "alice").installed;
    watcher.join();
    EXPECT_TRUE(holding) << app.process().output();
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(loggedOn);
}

TEST(TestServerApp, KeepsTheRecordsOfADataFileAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> arguments {
        "--data", dir.filePath(QStringLiteral("records.db")).toStdString()};
    int home = 0;
    {
        App app(arguments);
        ASSERT_NE(app.port(), 0) << app.banner();
        const auto outcome = talvessa::test::logOn("127.0.0.1", app.port(), "alice", "alice");
        ASSERT_TRUE(outcome.installed);
        home = outcome.user.user_folder_id();
        qelt::data::InsertFolderRequest insert;
        insert.mutable_folder()->set_folder_parent_id(home);
        insert.mutable_folder()->set_folder_name("Kept");
        const ExchangeFlight::Outcome inserted = talvessa::test::exchange(25, 1, insert.SerializeAsString());
        ASSERT_TRUE(inserted.replied);
        qelt::data::InsertFolderReply reply;
        ASSERT_TRUE(reply.ParseFromString(inserted.reply));
        EXPECT_EQ(reply.return_code(), 1);
        EXPECT_TRUE(talvessa::test::logOff());
        EXPECT_TRUE(app.terminate());
    }
    App again(arguments);
    ASSERT_NE(again.port(), 0) << again.banner();
    EXPECT_NE(again.banner().find("kept from an earlier run"), std::string::npos);
    const auto outcome = talvessa::test::logOn("127.0.0.1", again.port(), "alice", "alice");
    ASSERT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.user.user_folder_id(), home);
    qelt::data::SelectFolderRequest select;
    select.set_folder_parent_id(home);
    const ExchangeFlight::Outcome selected = talvessa::test::exchange(40, 1, select.SerializeAsString());
    ASSERT_TRUE(selected.replied);
    qelt::data::SelectFolderReply folders;
    ASSERT_TRUE(folders.ParseFromString(selected.reply));
    ASSERT_EQ(folders.folder_size(), 1);
    EXPECT_EQ(folders.folder(0).folder_name(), "Kept");
    EXPECT_TRUE(talvessa::test::logOff());
    EXPECT_TRUE(again.terminate());
}

} // namespace
