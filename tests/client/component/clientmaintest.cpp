// The program itself: the record meta-types, the signal handling of the running binary (its exit
// status, its log line and the temporary files it removes), and the handler's answer to a signal
// it does not handle.

#include "client/component/clientmain.h"

#include "support/logcapture.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "message3.pb.h"
#include "user3.pb.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// True once the process's main thread blocks the signal: from then on the client handles it.
bool blocks(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigBlk:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signal - 1)) & 1u;
        }
    }
    return false;
}

struct SignalCase
{
    const char* name;
    int signal;
    const char* line;
};

// The client executable started in an empty home folder with a temporary folder of its own.
class RunningClient : public ::testing::TestWithParam<SignalCase>
{
protected:
    void start()
    {
        ASSERT_TRUE(m_home.isValid());
        m_temporary = m_home.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(m_temporary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        environment.insert(QStringLiteral("TMPDIR"), m_temporary);
        // The client logs through Qt's default handler; keep it on standard error whatever stderr is.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));

        m_client.setProcessEnvironment(environment);
        m_client.start(QStringLiteral(TALVESSA_CLIENT_PROGRAM), QStringList());
        ASSERT_TRUE(m_client.waitForStarted(30000)) << m_client.errorString().toStdString();
    }

    // Polls until the condition holds, the client ends or a hard limit against a hang passes.
    template <typename Condition> bool waitUntil(Condition condition)
    {
        talvessa::test::pollUntil(
            [&] { return condition() || m_client.state() != QProcess::Running; }, std::chrono::seconds(30));
        return condition();
    }

    QStringList temporaryFiles() const
    {
        return QDir(m_temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_home;
    QString m_temporary;
    QProcess m_client;
};

} // namespace

TEST(ClientMain, RegistersTheRecordsUnderTheirNames)
{
    registerRecordMetaTypes();
    for (const char* name : {"qelt::data::User", "qelt::data::Folder", "qelt::data::Document",
             "qelt::data::GroupKey", "qelt::data::FolderKey", "qelt::data::DocumentKey",
             "qelt::data::SecurityDescriptor", "qelt::data::Message", "qelt::data::MessageFolder"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QMetaType::fromName(name).isValid());
    }
    // Registering again changes nothing.
    const int id = QMetaType::fromName("qelt::data::Document").id();
    registerRecordMetaTypes();
    EXPECT_EQ(QMetaType::fromName("qelt::data::Document").id(), id);

    qelt::data::Document document;
    document.set_document_id(5);
    const QVariant value = QVariant::fromValue(document);
    EXPECT_EQ(value.metaType(), QMetaType::fromName("qelt::data::Document"));
    EXPECT_EQ(value.value<qelt::data::Document>().document_id(), 5);
}

TEST(ClientMain, OtherSignalsAreOnlyWarnedAbout)
{
    talvessa::test::LogCapture capture;
    signal_handler(SIGUSR1);
    signal_handler(SIGHUP);
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        (QStringList {
            "Talvessa Client received unhandled signal!", "Talvessa Client received unhandled signal!"}));
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_P(RunningClient, EndsWithStatusOneAndOneCriticalLine)
{
    start();
    // Wait (with a hard limit against a hang, not as a measurement) until the client has taken
    // the signal over, so the signal is not met by the default action.
    ASSERT_TRUE(waitUntil([&] { return blocks(m_client.processId(), GetParam().signal); }));

    ::kill(static_cast<pid_t>(m_client.processId()), GetParam().signal);
    ASSERT_TRUE(m_client.waitForFinished(30000));

    EXPECT_EQ(m_client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_client.exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(m_client.readAllStandardError()).split('\n');
    EXPECT_EQ(lines.count(QString::fromLatin1(GetParam().line)), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Talvessa Client")).size(), 1) << lines.join('\n').toStdString();
}

TEST_P(RunningClient, LeavesNoTemporaryFileBehind)
{
    start();
    // The dictionary and its affixes are copied out of the resources into two temporary files
    // that live as long as the client; the signal comes once both exist.
    ASSERT_TRUE(waitUntil([&] {
        return blocks(m_client.processId(), GetParam().signal) && temporaryFiles().size() == 2;
    })) << temporaryFiles().join(' ').toStdString();

    ::kill(static_cast<pid_t>(m_client.processId()), GetParam().signal);
    ASSERT_TRUE(m_client.waitForFinished(30000));

    EXPECT_EQ(m_client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_client.exitCode(), 1);
    EXPECT_TRUE(temporaryFiles().isEmpty())
        << "left behind in " << m_temporary.toStdString() << ": " << temporaryFiles().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, RunningClient,
    ::testing::Values(SignalCase {"SIGTERM", SIGTERM, "Talvessa Client received SIGTERM signal!"},
        SignalCase {"SIGINT", SIGINT, "Talvessa Client received SIGINT signal!"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });
