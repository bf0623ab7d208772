#!/bin/sh
# A run under the window manager (underwindowmanager.sh) writes nothing into the home folder of
# whoever runs it, nor into the XDG folders that home names by default: the window manager's cache
# and settings go into a home of the run's own, which the program run sees as its HOME, and which
# goes with the run (what it left in the temporary folder, temporary_folder_left_as_found finds).
#   underwindowmanagertest.sh
set -eu
here=$(dirname "$0")
home=$(mktemp -d "${TMPDIR:?}/home.XXXXXX")
trap 'rm -rf "$home"' EXIT
# As a person runs the tests: no XDG folder set, so that anything would land in the home folder.
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
status=0
HOME=$home "$here/underwindowmanager.sh" sh -c '
    # The window manager has started (the script waited for it); a home of its own is in use.
    case $HOME in
        "$1"|"") echo "the run kept the caller'"'"'s home folder $HOME" >&2; exit 1 ;;
    esac
    test -d "$XDG_CACHE_HOME" && test -d "$XDG_CONFIG_HOME"' sh "$home" || status=$?
left=$(cd "$home" && find . -mindepth 1)
if [ -n "$left" ]; then
    echo "written into the home folder of whoever runs the tests:" >&2
    echo "$left" >&2
    status=1
fi
exit "$status"
