#pragma once

// The main of a benchmark that times what the user sees: on a virtual X screen of its own under a
// real window manager (tests/support/underwindowmanager.sh: Xvfb and openbox), where windows are
// mapped, exposed and painted as on a desktop, whatever display the caller has. The program starts
// itself again under the script when it is not running there yet; without Xvfb or openbox it says
// so and ends with the status ctest counts as skipped.

#include "guibenchmain.h"

#include "client/component/clientmain.h"

#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace screenbench {

// The exit status of a run that could not have a screen: ctest's SKIP_RETURN_CODE.
constexpr int Skipped = 77;

inline bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs the benchmarks on the screen of underwindowmanager.sh at `script`.
inline int run(int argc, char** argv, const char* script)
{
    if (qEnvironmentVariableIsEmpty("TALVESSA_UNDER_WINDOW_MANAGER")) {
        if (!onPath("Xvfb") || !onPath("openbox")) {
            std::fprintf(stderr,
                "%s: skipped: no X screen can be started here; Xvfb and openbox are needed "
                "(./setup.sh installs them)\n",
                argv[0]);
            return Skipped;
        }
        ::setenv("TALVESSA_UNDER_WINDOW_MANAGER", "1", 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> arguments {const_cast<char*>("sh"), const_cast<char*>(script)};
        std::string self = "/proc/self/exe";
        char resolved[4096];
        const ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        if (length > 0)
            self.assign(resolved, std::size_t(length));
        arguments.push_back(self.data());
        for (int index = 1; index < argc; ++index)
            arguments.push_back(argv[index]);
        arguments.push_back(nullptr);
        ::execv("/bin/sh", arguments.data());
        std::perror("cannot start the window manager's script");
        return 1;
    }
    // The spelling engine set up as the client's start sets it up, so that the first editor of a
    // session costs what it costs the user.
    const SpellingFiles spelling;
    return runGuiBenchmarks(argc, argv);
}

} // namespace screenbench
