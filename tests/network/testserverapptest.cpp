// The standalone test server lets its seeded users log on, as someone trying the client by hand
// would, and keeps their records across a restart when it is given a data file.

#include "support/server/clientsession.h"

#include "network/messagedispatcher.h"

#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The standalone program, started on a free port.
class App
{
public:
    explicit App(const QStringList& arguments = {})
    {
        m_process.start(
            QStringLiteral(TALVESSA_TEST_SERVER_APP), arguments + QStringList {QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_banner.contains(QStringLiteral("Ctrl+C")) && m_process.waitForReadyRead(10000))
            m_banner += QString::fromUtf8(m_process.readAllStandardOutput());
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(m_banner);
        m_port = match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    // Stops it as Ctrl+C does; true when it ended cleanly.
    bool stop()
    {
        m_process.terminate();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    int port() const { return m_port; }
    const QString& banner() const { return m_banner; }

private:
    QProcess m_process;
    QString m_banner;
    int m_port = 0;
};

TEST(TestServerApp, LetsEachSeededUserLogOnWithHisHomeFolder)
{
    App app;
    ASSERT_NE(app.port(), 0) << app.banner().toStdString();
    struct Case
    {
        const char* name;
        const char* first;
    };
    for (const Case& c : {Case {"alice", "Alice"}, Case {"bob", "Bob"}, Case {"carol", "Carol"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(app.banner().contains(QStringLiteral("%1 / %1").arg(QLatin1String(c.name))));
        const auto outcome = talvessa::test::logOn("127.0.0.1", app.port(), c.name, c.name);
        EXPECT_TRUE(outcome.installed);
        EXPECT_EQ(outcome.user.user_first_name(), c.first);
        EXPECT_NE(outcome.user.user_folder_id(), 0);
        EXPECT_NE(outcome.user.user_message_folder_id(), 0);
        EXPECT_TRUE(talvessa::test::logOff());
    }
    EXPECT_TRUE(app.stop());
}

TEST(TestServerApp, KeepsTheRecordsOfADataFileAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList arguments {QStringLiteral("--data"), dir.filePath(QStringLiteral("records.db"))};
    int home = 0;
    {
        App app(arguments);
        ASSERT_NE(app.port(), 0) << app.banner().toStdString();
        const auto outcome = talvessa::test::logOn("127.0.0.1", app.port(), "alice", "alice");
        ASSERT_TRUE(outcome.installed);
        home = outcome.user.user_folder_id();
        qelt::data::InsertFolderRequest insert;
        insert.mutable_folder()->set_folder_parent_id(home);
        insert.mutable_folder()->set_folder_name("Kept");
        const std::string insertPayload = insert.SerializeAsString();
        MessageDispatcher exchange(25, 1, insertPayload);
        ASSERT_TRUE(exchange.dispatch());
        qelt::data::InsertFolderReply reply;
        ASSERT_TRUE(reply.ParseFromString(exchange.getReply()));
        EXPECT_EQ(reply.return_code(), 1);
        EXPECT_TRUE(talvessa::test::logOff());
        EXPECT_TRUE(app.stop());
    }
    App again(arguments);
    ASSERT_NE(again.port(), 0) << again.banner().toStdString();
    EXPECT_TRUE(again.banner().contains(QStringLiteral("kept from an earlier run")));
    const auto outcome = talvessa::test::logOn("127.0.0.1", again.port(), "alice", "alice");
    ASSERT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.user.user_folder_id(), home);
    qelt::data::SelectFolderRequest select;
    select.set_folder_parent_id(home);
    const std::string selectPayload = select.SerializeAsString();
    MessageDispatcher exchange(40, 1, selectPayload);
    ASSERT_TRUE(exchange.dispatch());
    qelt::data::SelectFolderReply folders;
    ASSERT_TRUE(folders.ParseFromString(exchange.getReply()));
    ASSERT_EQ(folders.folder_size(), 1);
    EXPECT_EQ(folders.folder(0).folder_name(), "Kept");
    EXPECT_TRUE(talvessa::test::logOff());
    EXPECT_TRUE(again.stop());
}

} // namespace
