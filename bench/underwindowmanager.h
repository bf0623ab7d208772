#pragma once

// A benchmark program that needs a real X screen under a real window manager
// (tests/support/underwindowmanager.sh: Xvfb and openbox) starts itself again under the script
// when it is not running there yet, whatever display the caller has; without Xvfb or openbox it
// says so and ends with the status ctest counts as skipped.

#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace underwindowmanager {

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

// Nothing when the program runs under the script at `script` already (it goes on); otherwise it
// is started again there with the same arguments, and what is returned is the exit status of a
// program that could not be: Skipped without Xvfb or openbox, 1 when the script cannot start.
inline std::optional<int> startUnder(int argc, char** argv, const char* script)
{
    if (!qEnvironmentVariableIsEmpty("TALVESSA_UNDER_WINDOW_MANAGER"))
        return std::nullopt;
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

} // namespace underwindowmanager
