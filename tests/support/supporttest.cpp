// The shared fixtures are what every other test leans on; make sure they see what they claim.

#include "support/childprocess.h"
#include "support/logcapture.h"
#include "support/settingsscope.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ace/Log_Msg.h>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using talvessa::test::LogCapture;
using talvessa::test::SettingsScope;

TEST(LogCapture, SeesAceLinesWithTheirPriority)
{
    LogCapture capture;
    ACE_DEBUG((LM_ERROR, ACE_TEXT("first %d\n"), 1));
    ACE_DEBUG((LM_WARNING, ACE_TEXT("second\n")));
    EXPECT_EQ(capture.aceTexts(), (QStringList {"first 1", "second"}));
    EXPECT_EQ(capture.aceTexts(LM_ERROR), QStringList {"first 1"});
}

TEST(LogCapture, SeesQtMessagesAndStopsWhenGone)
{
    {
        LogCapture capture;
        qWarning("careful");
        EXPECT_EQ(capture.qtTexts(QtWarningMsg), QStringList {"careful"});
        EXPECT_TRUE(capture.contains("care"));
    }
    LogCapture later;
    EXPECT_TRUE(later.lines().empty());
}

TEST(SettingsScope, StoreIsPrivateToTheTestProcess)
{
    SettingsScope scope;
    // The store lies below the process's own temporary home, never below the account's home.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QString::fromLocal8Bit(account->pw_dir);
    EXPECT_NE(QDir::homePath(), accountHome);
    EXPECT_TRUE(QSettings().fileName().startsWith(QDir::homePath() + "/"))
        << QSettings().fileName().toStdString();
    EXPECT_FALSE(QSettings().fileName().startsWith(accountHome + "/"))
        << QSettings().fileName().toStdString();
    QSettings().setValue("Some/Key", 3);
    EXPECT_EQ(QSettings().value("Some/Key").toInt(), 3);
}

// Qt makes a runtime folder of its own in the temporary folder when none is set, and leaves it
// there: the process's folders, the runtime one included, lie below its own temporary home. The
// entry support_tests_without_runtime_folder runs this with XDG_RUNTIME_DIR empty, and the test
// run's check of the temporary folder fails when Qt made one there.
TEST(IsolatedHome, RuntimeFolderIsThePrivateHome)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(runtime, QDir::homePath());
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("runtime-*")}, QDir::AllEntries).isEmpty());
}

TEST(SettingsScope, EachScopeStartsEmpty)
{
    {
        SettingsScope scope;
        QSettings().setValue("Other/Key", 1);
    }
    SettingsScope scope;
    EXPECT_FALSE(QSettings().contains("Other/Key"));
}

// The limits stretch with how much busier than its cores the machine is, never shrink, and stay
// bounded however loaded it is.
TEST(TimeoutFactor, GrowsWithTheLoadPerCore)
{
    const struct
    {
        double load;
        int cores;
        int factor;
    } cases[] {
        {0.0, 8, 1}, {7.9, 8, 1}, {8.0, 8, 1}, {8.1, 8, 2}, {24.0, 8, 3}, {30.5, 8, 4}, {5.0, 2, 3},
        {500.0, 8, 4}, {3.0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.load << " on " << c.cores << " cores");
        EXPECT_EQ(talvessa::test::loadFactorOf(c.load, c.cores), c.factor);
    }
    EXPECT_GE(talvessa::test::timeoutFactor(), talvessa::test::loadFactor());
}

TEST(WaitUntil, ReturnsOnceAnEventOrAnotherThreadMakesTheConditionTrue)
{
    bool posted = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&posted] { posted = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(talvessa::test::waitUntil([&posted] { return posted; }));

    std::atomic<bool> set {false};
    std::thread other([&set] { set = true; });
    EXPECT_TRUE(talvessa::test::waitUntil([&set] { return set.load(); }));
    other.join();
}

TEST(WaitUntil, GivesUpAtItsLimit)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(talvessa::test::waitUntil([] { return false; }, std::chrono::milliseconds(50)));
    EXPECT_GE(clock.elapsed(), 50);
}

TEST(WaitForPostedEvents, DeliversWhatWasPostedBeforeIt)
{
    QObject context;
    std::vector<int> delivered;
    for (int step = 0; step < 3; ++step)
        QMetaObject::invokeMethod(
            &context, [&delivered, step] { delivered.push_back(step); }, Qt::QueuedConnection);
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(delivered, (std::vector<int> {0, 1, 2}));
}

TEST(PollUntil, ReturnsOnceAnotherThreadMakesTheConditionTrueAndGivesUpAtItsLimit)
{
    std::atomic<bool> set {false};
    std::thread other([&set] { set = true; });
    EXPECT_TRUE(talvessa::test::pollUntil([&set] { return set.load(); }));
    other.join();
    EXPECT_FALSE(talvessa::test::pollUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(ChildProcess, StartsInTheFolderItIsGivenAndNotInAMissingOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    talvessa::test::ChildProcess::Options options;
    options.workingDirectory = folder.path().toStdString();
    talvessa::test::ChildProcess inFolder("pwd", {}, options);
    ASSERT_TRUE(inFolder.started()) << inFolder.startError();
    ASSERT_TRUE(inFolder.waitForFinished());
    EXPECT_EQ(inFolder.output(), folder.path().toStdString() + "\n");

    options.workingDirectory = folder.filePath(QStringLiteral("missing")).toStdString();
    talvessa::test::ChildProcess inMissing("pwd", {}, options);
    EXPECT_FALSE(inMissing.started());
    EXPECT_FALSE(inMissing.startError().empty());
}

// A test program run with the monotonic clock moved a year ahead with the wall clock would wait a
// year at its first bounded wait: it refuses at once and says how to run it. With the wall clock
// alone a year ahead, as the year-ahead entries run, it runs.
TEST(MovedClock, ATestProgramRunsUnderAMovedWallClockAndRefusesAMovedMonotonicClock)
{
#ifndef TALVESSA_FAKETIME_LIBRARY
    GTEST_SKIP() << "libfaketime is not installed, or the sanitizers leave it no place";
#else
    const struct
    {
        const char* name;
        const char* monotonic;
        int exitCode;
        bool told;
    } cases[] {
        {"the wall clock a year ahead", "FAKETIME_DONT_FAKE_MONOTONIC=1", 0, false},
        {"the monotonic clock a year ahead too", "FAKETIME_DONT_FAKE_MONOTONIC=0", 1, true},
    };
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::ChildProcess::Options options;
        options.environment = {"LD_PRELOAD=" TALVESSA_FAKETIME_LIBRARY, "FAKETIME=+365d", c.monotonic};
        talvessa::test::ChildProcess program(self, {"--gtest_filter=TimeoutFactor.*"}, options);
        ASSERT_TRUE(program.started()) << program.startError();
        ASSERT_TRUE(program.waitForFinished());
        EXPECT_EQ(program.exitCode(), c.exitCode) << program.errorOutput();
        EXPECT_EQ(program.errorOutput().find("FAKETIME_DONT_FAKE_MONOTONIC=1") != std::string::npos, c.told)
            << program.errorOutput();
    }
#endif
}
