#pragma once

// The main of a benchmark that shows windows: settings and standard paths in a temporary folder
// as in the tests, the offscreen platform unless another is asked for, the client's translation
// and time zones loaded, then every benchmark registered in the program run.

#include "benchmarkrun.h"

#include "core/lib/heap.h"
#include "core/lib/timezonedatabase.h"
#include "gui/utils.h"
#include "gui/window/clientstyle.h"

#include "support/isolatedhome.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTranslator>

#include <cstdlib>

inline int runGuiBenchmarks(int argc, char** argv)
{
    // Its heap set up as the client's is.
    heap::setUp();
    QTemporaryDir home;
    talvessa::test::useIsolatedHome(home);
    QApplication app(argc, argv);
    // Drawn as the client draws.
    QApplication::setStyle(new ClientStyle);
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("TalvessaClientBench"));

    QTranslator translator;
    if (translator.load(QStringLiteral(":build/client_en.qm")))
        QCoreApplication::installTranslator(&translator);
    QTemporaryFile zones;
    const QString zonesPath
        = utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.tmz"), zones);
    TimeZoneDatabase::instance()->loadFromFile(zonesPath.toStdString());
    TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York");

    return benchrun::run(argc, argv);
}
