#!/bin/sh
# Runs a test on a virtual screen of its own under a real window manager (openbox), so that the
# window system, not Qt's offscreen platform, decides where windows land and what frames they get.
#   underwindowmanager.sh TEST [ARGS...]
# The screen is desktop-sized: windows of at least 800 x 600 need room to cascade.
#
# Xvfb picks a free display itself and writes its number once it takes connections (-displayfd):
# several of these runs may start at once, and nothing waits on a signal that may come before
# the wait for it begins.
#
# Everything started here gets a home folder of its own inside the run's folder (HOME and the XDG
# folders), so that the window manager writes its cache and settings there, not into the home
# folder of whoever runs the tests; it goes with the run's folder.
set -eu
work=$(mktemp -d "${TMPDIR:-/tmp}/screen.XXXXXX")
xvfb=
wm=
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

HOME=$work/home
XDG_CONFIG_HOME=$HOME/.config
XDG_CACHE_HOME=$HOME/.cache
XDG_DATA_HOME=$HOME/.local/share
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
xvfb=$!
i=0
until [ -s "$work/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$i" -gt 300 ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/log" >&2
        exit 1
    fi
    i=$((i + 1))
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it has named its check window on the root window.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1))
    if [ "$i" -gt 300 ]; then
        echo "openbox did not start" >&2
        exit 1
    fi
    sleep 0.1
done

# On an X server Qt's xcb platform opens the session bus, whose library keeps memory to the end:
# in a sanitizer build the leak check is told of it (windowsystem.supp), for whatever runs here.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/windowsystem.supp"
export LSAN_OPTIONS

status=0
"$@" || status=$?
exit "$status"
