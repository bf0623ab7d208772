#pragma once

// The main of a benchmark that times what the user sees: on a virtual X screen of its own under a
// real window manager (underwindowmanager.h), where windows are mapped, exposed and painted as on
// a desktop, whatever display the caller has.

#include "guibenchmain.h"
#include "underwindowmanager.h"

#include "client/component/clientmain.h"

namespace screenbench {

// Runs the benchmarks on the screen of underwindowmanager.sh at `script`.
inline int run(int argc, char** argv, const char* script)
{
    if (const std::optional<int> status = underwindowmanager::startUnder(argc, argv, script))
        return *status;
    // The spelling engine set up as the client's start sets it up, so that the first editor of a
    // session costs what it costs the user.
    const SpellingFiles spelling;
    return runGuiBenchmarks(argc, argv);
}

} // namespace screenbench
