#!/bin/sh
# Runs a test on a virtual screen of its own under a real window manager (openbox), so that the
# window system, not Qt's offscreen platform, decides where windows land and what frames they get.
#   underwindowmanager.sh TEST [ARGS...]
# The screen is desktop-sized: windows of at least 800 x 600 need room to cascade.
set -eu
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager is ready once it has named its check window on the root window.
    i=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        i=$((i + 1))
        if [ "$i" -gt 100 ]; then echo "openbox did not start" >&2; kill "$wm"; exit 1; fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null || true
    exit "$status"
' sh "$@"
