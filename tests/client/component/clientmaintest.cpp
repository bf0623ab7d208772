// The program itself: the record meta-types, the signal handling of the running binary (its exit
// status and its log line), the handler's answer to a signal it does not handle, and the copies of
// the resources it reads by path, which no end of the program leaves in the temporary folder.

#include "client/component/clientmain.h"
#include "client/component/resourcecopy.h"

#include "core/lib/timezonedatabase.h"
#include "gui/spellchecker.h"

#include "withoutmemoryfiles.h"

#include "support/childprocess.h"
#include "support/logcapture.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "message3.pb.h"
#include "user3.pb.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <poll.h>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

// The client executable started in an empty home folder with a temporary folder of its own.
class ClientProcess
{
protected:
    void start()
    {
        ASSERT_TRUE(m_home.isValid());
        m_temporary = m_home.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(m_temporary));
        const std::string home = m_home.path().toStdString();
        talvessa::test::ChildProcess::Options options;
        options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home,
            "TMPDIR=" + m_temporary.toStdString(),
            // The client logs through Qt's default handler; keep it on standard error whatever
            // stderr is.
            "QT_FORCE_STDERR_LOGGING=1"};
        // An end by SIGQUIT would write a core file into the working folder.
        options.noCoreFile = true;
        m_client = std::make_unique<talvessa::test::ChildProcess>(
            TALVESSA_CLIENT_PROGRAM, std::vector<std::string>(), options);
        ASSERT_TRUE(m_client->started()) << m_client->startError();
    }

    // Polls until the condition holds, the client ends or a hard limit against a hang passes.
    template <typename Condition> bool waitUntil(Condition condition)
    {
        talvessa::test::pollUntil(
            [&] { return condition() || !m_client->running(); }, std::chrono::seconds(30));
        return condition();
    }

    QStringList temporaryFiles() const
    {
        return QDir(m_temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The copies of the resources the client holds open: files in its temporary folder or
    // files in memory, each counted once however many descriptors lead to it. A loader opens the
    // copy it reads anew by its path, so that the time zones' copy alone is two descriptors while
    // it is read. The dictionary and its affixes stay open as long as the client runs.
    int heldCopies() const
    {
        std::set<std::pair<dev_t, ino_t>> held;
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(m_client->pid()));
        for (const QFileInfo& descriptor :
            descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = descriptor.symLinkTarget();
            struct stat file;
            if ((target.startsWith(m_temporary + QLatin1Char('/'))
                    || target.startsWith(QStringLiteral("/memfd:")))
                && ::stat(QFile::encodeName(descriptor.filePath()).constData(), &file) == 0)
                held.emplace(file.st_dev, file.st_ino);
        }
        return int(held.size());
    }

    QTemporaryDir m_home;
    QString m_temporary;
    std::unique_ptr<talvessa::test::ChildProcess> m_client;
};

// The signals the client handles: a critical line, status 1.
class RunningClient : public ClientProcess, public ::testing::TestWithParam<SignalCase>
{
};

// Every way the process can end.
class EndedClient : public ClientProcess, public ::testing::TestWithParam<SignalCase>
{
};

// A process that has ended; its id is free again, until the system hands it out anew.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A child process that holds a shared lock on a file, as a running client holds its copy, until
// this object ends it.
class LockHolder
{
public:
    explicit LockHolder(const std::string& path)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            const int descriptor = ::open(path.c_str(), O_RDONLY);
            const char locked = descriptor >= 0 && ::flock(descriptor, LOCK_SH) == 0 ? 'L' : 'F';
            if (::write(ready[1], &locked, 1) == 1) {
                for (;;)
                    ::pause();
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char locked = 0;
        pollfd wait {ready[0], POLLIN, 0};
        m_holds = m_child > 0 && ::poll(&wait, 1, 10000 * talvessa::test::timeoutFactor()) == 1
            && ::read(ready[0], &locked, 1) == 1 && locked == 'L';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holds() const { return m_holds; }

private:
    pid_t m_child = -1;
    bool m_holds = false;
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
    ASSERT_TRUE(waitUntil([&] { return blocks(m_client->pid(), GetParam().signal); }));

    m_client->signal(GetParam().signal);
    ASSERT_TRUE(m_client->waitForFinished(std::chrono::seconds(30)));

    EXPECT_TRUE(m_client->exitedNormally());
    EXPECT_EQ(m_client->exitCode(), 1);
    const QStringList lines = QString::fromLocal8Bit(m_client->errorOutput().c_str()).split('\n');
    EXPECT_EQ(lines.count(QString::fromLatin1(GetParam().line)), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Talvessa Client")).size(), 1) << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, RunningClient,
    ::testing::Values(SignalCase {"SIGTERM", SIGTERM, "Talvessa Client received SIGTERM signal!"},
        SignalCase {"SIGINT", SIGINT, "Talvessa Client received SIGINT signal!"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

TEST_P(EndedClient, LeavesNoTemporaryFileBehind)
{
    start();
    // The dictionary and its affixes are copied out of the resources and held as long as the
    // client runs; the signal comes once both are held (and, for a signal the client handles,
    // once it handles it).
    const int signal = GetParam().signal;
    ASSERT_TRUE(waitUntil([&] {
        return (signal == SIGKILL || signal == SIGHUP || signal == SIGQUIT || blocks(m_client->pid(), signal))
            && heldCopies() == 2;
    })) << heldCopies()
        << " copies held; " << temporaryFiles().join(' ').toStdString();

    m_client->signal(signal);
    ASSERT_TRUE(m_client->waitForFinished(std::chrono::seconds(30)));

    EXPECT_TRUE(temporaryFiles().isEmpty())
        << "left behind in " << m_temporary.toStdString() << ": " << temporaryFiles().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedClient,
    ::testing::Values(SignalCase {"SIGTERM", SIGTERM, ""}, SignalCase {"SIGINT", SIGINT, ""},
        SignalCase {"SIGKILL", SIGKILL, ""}, SignalCase {"SIGHUP", SIGHUP, ""},
        SignalCase {"SIGQUIT", SIGQUIT, ""}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// The copies the client reads its dictionary, affixes and time zones from are in memory: the
// engines load from them, and the temporary folder stays as it was.
TEST(ResourceCopy, LoadersReadTheCopiesInMemory)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    {
        const ResourceCopy dictionary(QStringLiteral(":resources/resource.dic"));
        const ResourceCopy affixes(QStringLiteral(":resources/resource.aff"));
        const ResourceCopy zones(QStringLiteral(":resources/resource.tmz"));
        for (const ResourceCopy* copy : {&dictionary, &affixes, &zones}) {
            EXPECT_TRUE(copy->inMemory()) << copy->path().toStdString();
            EXPECT_TRUE(QFileInfo(copy->path()).isReadable()) << copy->path().toStdString();
        }
        SpellChecker checker;
        checker.setDictionaryFile(dictionary.path().toStdString());
        checker.setAffixFile(affixes.path().toStdString());
        checker.reset();
        ASSERT_NE(checker.getSpellChecker(), nullptr);
        EXPECT_TRUE(checker.getSpellChecker()->spell(std::string("house")));
        EXPECT_FALSE(checker.getSpellChecker()->spell(std::string("hosue")));

        TimeZoneDatabase database;
        database.loadFromFile(zones.path().toStdString());
        EXPECT_TRUE(database.getTimeZoneDatabase().time_zone_from_region("America/New_York"));

        QFile copied(zones.path());
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        QFile resource(QStringLiteral(":resources/resource.tmz"));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(copied.readAll(), resource.readAll());

        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}

// A start removes every copy that no process holds locked, and nothing else. The process id in a
// copy's name decides nothing: a copy left by a client that ran as pid 1 in a container sharing
// the folder is named after a process alive here, and a copy of a process that ended may carry an
// id that has been handed out again. A lock held through another open file description (flock
// locks belong to the description, not to the process) or by another process keeps a copy.
TEST(ResourceCopy, StartRemovesExactlyTheCopiesNoProcessHoldsLocked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    talvessa::test::ChildProcess running("sleep", {"30"});
    ASSERT_TRUE(running.started()) << running.startError();
    const pid_t ended = endedProcess();

    enum class Lock { None, OtherDescription, OtherProcess };
    struct Entry
    {
        QString name;
        Lock lock;
        bool removed;
    };
    const Entry entries[] = {
        {QStringLiteral("TalvessaClient.%1.a1b2c3").arg(ended), Lock::None, true},
        {QStringLiteral("TalvessaClient.%1.d4e5f6").arg(ended), Lock::OtherProcess, false},
        // Named after processes that run here: init, this test's parent, this test, another.
        {QStringLiteral("TalvessaClient.1.a1b2c3"), Lock::None, true},
        {QStringLiteral("TalvessaClient.1.d4e5f6"), Lock::OtherProcess, false},
        {QStringLiteral("TalvessaClient.%1.a1b2c3").arg(::getppid()), Lock::None, true},
        {QStringLiteral("TalvessaClient.%1.a1b2c3").arg(::getpid()), Lock::None, true},
        {QStringLiteral("TalvessaClient.%1.d4e5f6").arg(::getpid()), Lock::OtherDescription, false},
        {QStringLiteral("TalvessaClient.%1.a1b2c3").arg(running.pid()), Lock::None, true},
        {QStringLiteral("TalvessaClient.%1.d4e5f6").arg(running.pid()), Lock::OtherProcess, false},
        // Named otherwise: a copy made before copies were named after their process, another
        // program's file, a name that only looks like one.
        {QStringLiteral("TalvessaClient.a1b2c3"), Lock::None, false},
        {QStringLiteral("OtherProgram.%1.a1b2c3").arg(ended), Lock::None, false},
        {QStringLiteral("TalvessaClient.%1x.a1b2c3").arg(ended), Lock::None, false},
    };
    std::vector<std::unique_ptr<LockHolder>> holders;
    std::vector<int> descriptors;
    int stale = 0;
    for (const Entry& entry : entries) {
        const QString path = folder.filePath(entry.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << entry.name.toStdString();
        file.close();
        const std::string name = QFile::encodeName(path).toStdString();
        if (entry.lock == Lock::OtherProcess) {
            holders.push_back(std::make_unique<LockHolder>(name));
            ASSERT_TRUE(holders.back()->holds()) << entry.name.toStdString();
        } else if (entry.lock == Lock::OtherDescription) {
            const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            descriptors.push_back(descriptor);
            ASSERT_EQ(::flock(descriptor, LOCK_SH), 0);
        }
        stale += entry.removed ? 1 : 0;
    }

    EXPECT_EQ(ResourceCopy::removeStale(folder.path()), stale);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(QFileInfo::exists(folder.filePath(entry.name)), !entry.removed);
    }

    // Once their holders let go, the copies they held are stale too.
    holders.clear();
    for (const int descriptor : descriptors)
        ::close(descriptor);
    EXPECT_EQ(ResourceCopy::removeStale(folder.path()), 4);
    running.signal(SIGKILL);
    running.waitForFinished();
}

// Where in-memory files cannot be made, the copies are files in the temporary folder, each locked
// for as long as its process lives. A start in another PID namespace that shares the folder sees
// ids there that mean nothing to it: a copy named after a process it does not see is still left
// while the process that made it runs, and removed once that process has ended.
TEST(ResourceCopy, CopiesInTheFolderAreLeftWhileTheirProcessRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const pid_t ended = endedProcess();
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe2(toParent, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);

    pid_t child = -1;
    {
        const talvessa::test::WithoutMemoryFiles withoutMemoryFiles;
        child = ::fork();
        if (child == 0) {
            // The client's copy, held until the parent lets go or kills this process.
            const ResourceCopy copy(QStringLiteral(":resources/resource.aff"));
            const QByteArray path = copy.inMemory() ? QByteArray() : QFile::encodeName(copy.path());
            const std::uint32_t length = static_cast<std::uint32_t>(path.size());
            const bool sent = ::write(toParent[1], &length, sizeof length) == sizeof length
                && ::write(toParent[1], path.constData(), length) == static_cast<ssize_t>(length);
            char byte = 0;
            while (sent && ::read(toChild[0], &byte, 1) < 0 && errno == EINTR) { }
            ::_exit(sent ? 0 : 1);
        }
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    ASSERT_GT(child, 0);
    std::uint32_t length = 0;
    QByteArray path;
    if (::read(toParent[0], &length, sizeof length) == sizeof length && length < 4096) {
        path.resize(static_cast<int>(length));
        if (length > 0 && ::read(toParent[0], path.data(), length) != static_cast<ssize_t>(length))
            path.clear();
    }
    ::close(toParent[0]);

    const QFileInfo copy(QFile::decodeName(path));
    EXPECT_EQ(copy.absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    const QString prefix = QStringLiteral("TalvessaClient.%1.").arg(child);
    EXPECT_TRUE(copy.fileName().startsWith(prefix)) << copy.fileName().toStdString();
    // The name the copy would have in the other namespace: an id no process here runs under.
    const QString elsewhere = folder.filePath(
        QStringLiteral("TalvessaClient.%1.").arg(ended) + copy.fileName().mid(prefix.size()));
    const bool renamed = !path.isEmpty() && QFile::rename(copy.absoluteFilePath(), elsewhere);
    EXPECT_TRUE(renamed);

    EXPECT_EQ(ResourceCopy::removeStale(folder.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(elsewhere));

    // Ended as SIGKILL ends a client: nothing of it removes its copy.
    ::kill(child, SIGKILL);
    ::close(toChild[1]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(ResourceCopy::removeStale(folder.path()), renamed ? 1 : 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}
