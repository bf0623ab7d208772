#pragma once

// Gives the process the temporary folder as its home, configuration, data, cache and runtime
// folders, Qt's test mode for its standard paths, and the offscreen platform unless another is
// asked for: a test or benchmark process never shares a settings store with another one or the
// user's own, and leaves nothing in the temporary folder beside its own.

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

namespace talvessa::test {

inline void useIsolatedHome(const QTemporaryDir& home)
{
    if (home.isValid()) {
        const QByteArray root = home.path().toUtf8();
        // Qt's test mode keeps settings under $HOME/.qttest whatever XDG_CONFIG_HOME says, so the
        // home folder moves into the temporary directory as well.
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        // Without a runtime folder Qt makes one in the temporary folder (runtime-<user>) and
        // leaves it there; this one, private like the folder Qt asks for, goes with the process's.
        setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    }
    QStandardPaths::setTestModeEnabled(true);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace talvessa::test
