// Shared entry point of every test executable: isolates the process's settings and standard
// paths in a temporary directory, creates the Qt application object and runs GoogleTest.

#include "isolatedhome.h"
#include "movedclock.h"
#include "waituntil.h"

#ifdef TALVESSA_TEST_GUI
#include "gui/spellchecker.h"
#include "gui/window/listingslices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#else
#include <QCoreApplication>
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#ifdef TALVESSA_TEST_GUI
namespace {

// The application keeps the keyboard modifiers of the last key event it delivered. A simulated
// Ctrl+key ends with a release that still carries Ctrl, so without this the next test would
// select and click as if Ctrl were held: each test starts with no modifier down.
class ReleaseModifiers : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        // Only an event that comes as from the keyboard sets them, as QTest's does.
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Control, Qt::NoModifier);
    }
};

// Whether a thread of the process goes by one of the names.
bool threadNamed(std::initializer_list<const char*> names)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue; // it has ended since
        const QByteArray name = comm.readAll().trimmed();
        if (std::any_of(names.begin(), names.end(), [&name](const char* one) { return name == one; }))
            return true;
    }
    return false;
}

// The windows free what they let go of on threads of their own, which a process that ends takes
// back as it ends. A test process ends only once those threads have ended, not only their work:
// the leak checker stops every thread of the process, and a thread that ends meanwhile can bring
// it down.
void awaitBackgroundFrees()
{
    talvessa::test::pollUntil(
        [] {
            return ListingSlices::freesUnderWay() == 0 && SpellChecker::dropsUnderWay() == 0
                && !threadNamed({ListingSlices::FreerThreadName, SpellChecker::DropThreadName});
        },
        std::chrono::seconds(30));
}

} // namespace
#endif

int main(int argc, char** argv)
{
    // A run whose every time limit would fall due a year late hangs instead of failing: refuse it
    // at once, saying why.
    if (talvessa::test::monotonicClockIsMoved()) {
        std::fputs("The monotonic clock is moved: preload libfaketime with FAKETIME_DONT_FAKE_MONOTONIC=1, "
                   "or the tests' time limits fall due as far ahead as the clock. Nothing was run.\n",
            stderr);
        return 1;
    }
    int failed = 0;
    {
        // Each test process gets its own configuration and data folders, so tests running in
        // parallel never share a settings store and nothing touches the user's real settings.
        QTemporaryDir home;
        talvessa::test::useIsolatedHome(home);

        ::testing::InitGoogleMock(&argc, argv);
#ifdef TALVESSA_TEST_GUI
        QApplication app(argc, argv);
#else
        QCoreApplication app(argc, argv);
#endif
        QCoreApplication::setApplicationName(QStringLiteral("TalvessaClientTests"));
#ifdef TALVESSA_TEST_GUI
        ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseModifiers);
#endif
        failed = RUN_ALL_TESTS();
#ifdef TALVESSA_TEST_GUI
        awaitBackgroundFrees();
#endif
        // Qt's own pool keeps its idle threads for half a minute, and each then ends on its own:
        // one that ends as the process ends can bring the leak checker down as the frees above
        // could. They end here, while nothing else does.
        QThreadPool::globalInstance()->waitForDone();
    }
#ifdef __SANITIZE_ADDRESS__
    // The leak check, which would otherwise run in the process's exit handlers, runs now that
    // the application has let go of what it held, while every thread left is idle in a wait of
    // its own. It runs once: the check at the process's exit is then skipped.
    __lsan_do_leak_check();
#endif
    return failed;
}
