#!/bin/sh
# Runs the picture book as the test run does: into a folder of its own under the temporary folder,
# removed afterwards whatever the outcome, on the tool's own offscreen screen. Fails when the tool
# does (a step that could not be taken, or a picture that failed its checks) or wrote no picture,
# and with --screenshots when a picture that the metainfo shows was not drawn (screenshots.sh).
#   intemporaryfolder.sh [--screenshots] TOOL [OPTION...]
set -eu
screenshots=false
if [ "$1" = --screenshots ]; then
    screenshots=true
    shift
fi
tool=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# The tool's own temporary files (its settings, the files it copies out of its resources) go into
# the folder as well, so that they go with it also when the tool could not clear them itself (its
# watchdog ended it, or it crashed).
mkdir "$folder/tmp"
export TMPDIR="$folder/tmp"
# The tool picks the offscreen platform with its screen size itself when none is chosen.
unset QT_QPA_PLATFORM
"$tool" "$@" "$folder/pictures"
ls "$folder/pictures"/*-desktop.png >/dev/null
if $screenshots; then
    "$(dirname "$0")/screenshots.sh" "$folder/pictures"
fi
