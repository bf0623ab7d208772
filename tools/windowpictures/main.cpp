// Renders every window and dialog of the client offscreen into PNG files, so the whole client
// can be looked at at once, under the desktop set-up asked for:
//
//   talvessa_window_pictures [--scheme light|dark|high-contrast] [--scale FACTOR] [--font-size POINTS]
//                            FOLDER [WIDTHxHEIGHT]
//
// It starts the loopback test server with sample records, builds the client's real bus, logs on
// as the sample user and walks through the windows (see Tour). Every picture is checked as it is
// taken (see PictureBook). Nothing of the user's own settings is read or written: the run keeps
// its settings in a temporary folder. Exit status 0 when every picture was taken and passed its
// checks, 1 when a step failed or a check found a fault (the pictures taken are still written),
// 2 for a usage error.

#include "picturebook.h"
#include "samplerecords.h"
#include "tour.h"

#include "client/component/applicationcomponent.h"
#include "client/component/clientidentity.h"
#include "client/component/clientmain.h"
#include "client/component/actionprogress.h"
#include "client/view/console/consoleview.h"
#include "core/lib/timezonedatabase.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/clientstyle.h"

#include "support/legibility.h"
#include "support/server/testserver.h"
#include "support/timeoutfactor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTranslator>

#include <ace/Log_Msg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

// A step that waits for something that never comes must not hang the run. Stretched as the build
// stretches the ctest entries' time-outs (an instrumented build runs slower), and inside the
// longest of them, so that the tool ends itself, and its entry's script clears its folder, before
// ctest would kill it.
constexpr std::chrono::minutes Watchdog(4);

// A common laptop screen: windows at their default size fit, with little room to spare.
const QSize DefaultScreen(1366, 768);

int usage(const char* program)
{
    std::fprintf(stderr,
        "usage: %s [--scheme light|dark|high-contrast] [--scale FACTOR] [--font-size POINTS] FOLDER\n"
        "       [WIDTHxHEIGHT]\n"
        "  writes a PNG picture of every window and dialog into FOLDER, taken on a screen of\n"
        "  WIDTH x HEIGHT device pixels (default 1366x768 times the scale), in the light, a dark or\n"
        "  a black high-contrast colour scheme (default light), at a scale factor from 1 to 4\n"
        "  (default 1, as QT_SCALE_FACTOR), with the application font at the given size (default\n"
        "  Qt's own)\n",
        program);
    return 2;
}

// The desktop set-up the pictures are taken under.
struct SetUp
{
    QString folder;
    QSize screen;
    enum class Scheme { Light, Dark, HighContrast } scheme = Scheme::Light;
    double scale = 1;
    double fontSize = 0; // 0: Qt's own font
};

std::optional<SetUp> readArguments(int argc, char** argv)
{
    SetUp setUp;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (argument == QLatin1String("--scheme") && hasValue) {
            const QString scheme = QString::fromLocal8Bit(argv[++i]);
            if (scheme == QLatin1String("light"))
                setUp.scheme = SetUp::Scheme::Light;
            else if (scheme == QLatin1String("dark"))
                setUp.scheme = SetUp::Scheme::Dark;
            else if (scheme == QLatin1String("high-contrast"))
                setUp.scheme = SetUp::Scheme::HighContrast;
            else
                return std::nullopt;
        } else if (argument == QLatin1String("--scale") && hasValue) {
            bool number = false;
            setUp.scale = QString::fromLocal8Bit(argv[++i]).toDouble(&number);
            if (!number || setUp.scale < 1 || setUp.scale > 4)
                return std::nullopt;
        } else if (argument == QLatin1String("--font-size") && hasValue) {
            bool number = false;
            setUp.fontSize = QString::fromLocal8Bit(argv[++i]).toDouble(&number);
            if (!number || setUp.fontSize < 4 || setUp.fontSize > 72)
                return std::nullopt;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return std::nullopt;
        } else {
            positional << argument;
        }
    }
    // The screen's size is the argument that reads as one, wherever it stands.
    const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    QStringList folders;
    for (const QString& argument : std::as_const(positional)) {
        const QRegularExpressionMatch size = sizePattern.match(argument);
        if (!size.hasMatch()) {
            folders << argument;
            continue;
        }
        setUp.screen = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        if (setUp.screen.width() < 640 || setUp.screen.height() < 480)
            return std::nullopt;
    }
    if (folders.size() != 1 || positional.size() > 2)
        return std::nullopt;
    setUp.folder = folders.front();
    if (setUp.screen.isEmpty())
        setUp.screen = DefaultScreen * setUp.scale;
    return setUp;
}

std::ofstream* g_log = nullptr;
// Messages come from every thread (the logon keys are made on one of their own): one at a time.
std::mutex g_logMutex;

void logMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::string line = message.toStdString();
    const std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_log)
        *g_log << line << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<SetUp> setUp = readArguments(argc, argv);
    if (!setUp)
        return usage(argv[0]);
    const QString folder = setUp->folder;
    const QSize screen = setUp->screen;

    // The windows store their geometry and the dialogs their choices: keep all of it in a
    // folder of this run's own.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "talvessa_window_pictures: cannot make a temporary folder\n");
        return 1;
    }
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    // Qt would otherwise make one under the temporary folder and leave it there.
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    QStandardPaths::setTestModeEnabled(true);
    // Offscreen, on one screen of the size asked for, unless the caller chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        QFile config(home.filePath(QStringLiteral("screen.json")));
        if (!config.open(QIODevice::WriteOnly)) {
            std::fprintf(
                stderr, "talvessa_window_pictures: cannot write %s\n", qPrintable(config.fileName()));
            return 1;
        }
        config.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"Desktop\", "
                                    "\"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpiX\": 96, "
                                    "\"logicalDpiY\": 96, \"dpr\": 1}]}")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        config.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
    }
    // As a user scales a desktop: the screen keeps its pixels, the windows are laid out in fewer,
    // larger ones.
    if (setUp->scale != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(setUp->scale));

    std::thread([] {
        const char* factor = std::getenv("TALVESSA_TEST_TIMEOUT_FACTOR");
        const std::chrono::minutes watchdog = Watchdog * std::max(factor ? std::atoi(factor) : 1, 1);
        std::this_thread::sleep_for(watchdog);
        std::fprintf(stderr, "talvessa_window_pictures: gave up after %d minutes\n", int(watchdog.count()));
        _exit(1);
    }).detach();

    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "talvessa_window_pictures: cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    // What the client logs (its audit trail, the platform's notes) goes to a file beside the
    // pictures, so the terminal shows only what the run came to.
    std::ofstream log(QDir(folder).filePath(QStringLiteral("client.log")).toStdString());
    g_log = &log;
    ACE_LOG_MSG->msg_ostream(&log, false);
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::OSTREAM);
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG);
    qInstallMessageHandler(logMessage);

    QApplication application(argc, argv);
    QApplication::setStyle(new ClientStyle);
    if (setUp->scheme == SetUp::Scheme::Dark)
        QApplication::setPalette(talvessa::test::darkPalette());
    else if (setUp->scheme == SetUp::Scheme::HighContrast)
        QApplication::setPalette(talvessa::test::highContrastPalette());
    if (setUp->fontSize > 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(setUp->fontSize);
        QApplication::setFont(font);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // The pictures of a wait show the waiting dialog on purpose; every other exchange must end
    // before it, also in a slower (instrumented or busy) run: its delay stretches as the tests' do.
    ActionProgress::setDialogDelay(talvessa::test::scaled(ActionProgress::m_DialogDelay));
    QCoreApplication::setApplicationName(QStringLiteral("TalvessaClient"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Talvessa Client"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVESSA_CLIENT_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Talvessa"));

    // What the program loads at start-up.
    QTranslator translator;
    if (translator.load(QStringLiteral(":build/client_en.qm")))
        QCoreApplication::installTranslator(&translator);
    {
        QTemporaryFile zones;
        TimeZoneDatabase::instance()->loadFromFile(
            utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.tmz"), zones)
                .toStdString());
    }
    QTemporaryFile dictionary;
    QTemporaryFile affixes;
    SpellChecker* const spellChecker = SpellChecker::instance();
    spellChecker->setDictionaryFile(
        utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.dic"), dictionary)
            .toStdString());
    spellChecker->setAffixFile(
        utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.aff"), affixes).toStdString());
    spellChecker->reset();
    registerRecordMetaTypes();

    talvessa::test::TestServer server;
    const talvessa::pictures::SampleRecords records = talvessa::pictures::seedSampleRecords(server);

    talvessa::pictures::PictureBook book(folder);
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        auto component = std::make_unique<ApplicationComponent>(nullptr);
        ConsoleView* console = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<ConsoleView*>(widget); found && !before.contains(widget))
                console = found;
        }
        if (!console) {
            std::fprintf(stderr, "talvessa_window_pictures: the bus opened no console\n");
            return 1;
        }
        talvessa::pictures::Tour(book, server, records, console).run();

        // The windows go before the bus they are attached to, without questions. Only the
        // client's windows: they free what they own (a tool bar without a parent is a top-level
        // widget too, and its window deletes it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != console && qobject_cast<AbstractMainWindow*>(widget))
                windows << widget;
        }
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        delete console;
    }

    qInstallMessageHandler(nullptr);
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::OSTREAM);
    {
        const std::lock_guard<std::mutex> lock(g_logMutex);
        g_log = nullptr;
    }
    std::printf("%d pictures in %s (what the client logged: client.log)\n", int(book.written().size()),
        qPrintable(QDir(folder).absolutePath()));
    if (!book.problems().isEmpty()) {
        std::printf("%d steps failed:\n", int(book.problems().size()));
        for (const QString& problem : book.problems())
            std::printf("  %s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}
