#!/bin/sh
# The screenshots the metainfo shows are pictures of the window pictures tool, those named in
# desktop/screenshots.txt. Finds each of them in a folder the tool drew, and copies them into
# desktop/screenshots/ under their names when that folder is given; fails, naming it, when the tool
# drew no picture of that name (a window the tour no longer pictures, or pictures under another
# name).
#   screenshots.sh PICTURES [INTO]
# To draw them anew after a window they show has changed, as they are (light scheme, Qt's font,
# a 1366 x 768 screen), and commit the pictures:
#   talvessa_window_pictures pictures && screenshots.sh pictures desktop/screenshots
set -eu
pictures=$1
into=${2:-}
table=$(cd "$(dirname "$0")/../.." && pwd)/desktop/screenshots.txt
status=0
for name in $(sed -n 's/^\([a-z0-9-][a-z0-9-]*\)[[:space:]].*/\1/p' "$table"); do
    # The tool numbers its pictures in the order it takes them: NN-name.png.
    picture=$(ls "$pictures" | grep -E "^[0-9]+-$name\.png\$" || true)
    if [ -z "$picture" ] || [ "$(printf '%s\n' "$picture" | wc -l)" -ne 1 ]; then
        echo "screenshots.sh: $table names $name, of which $pictures holds no single picture" >&2
        status=1
    elif [ -n "$into" ]; then
        cp "$pictures/$picture" "$into/$name.png"
        echo "screenshots.sh: $into/$name.png"
    fi
done
exit $status
