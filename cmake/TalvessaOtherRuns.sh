#!/bin/sh
# The other runs of the tests going on under this user, for the check of the system's temporary
# folder (TalvessaTemporaryFolder.cmake): a ctest working in a build folder other than this run's,
# or a test entry (every entry has TALVESSA_TEST_TIMEOUT_FACTOR set) whose temporary folder is not
# this run's. One line each.
#   TalvessaOtherRuns.sh BUILD TMPDIR
#       prints those going on now;
#   TalvessaOtherRuns.sh BUILD TMPDIR --watch FILE PID
#       in the background: adds those it sees to FILE every second, for as long as process PID (the
#       ctest of this run) lives, FILE is there and at most a day; the check ends it.
set -u
build=$(readlink -m "$1")
own=$(readlink -m "$2")

others() {
    for f in $(grep -lsx ctest /proc/[0-9]*/comm); do
        folder=$(readlink -m "${f%/comm}/cwd" 2>/dev/null) || continue
        [ -n "$folder" ] && [ "$folder" != "$build" ] && echo "ctest in $folder"
    done
    for f in $(grep -lsz '^TALVESSA_TEST_TIMEOUT_FACTOR=' /proc/[0-9]*/environ); do
        folder=$(grep -asz '^TMPDIR=' "$f" | tr -d '\000' | sed 's/^TMPDIR=//')
        [ -n "$folder" ] || continue
        folder=$(readlink -m "$folder") || continue
        [ "$folder" != "$own" ] && echo "a test entry with TMPDIR $folder"
    done
    return 0
}

if [ "${3:-}" != --watch ]; then
    others | sort -u
    exit 0
fi

file=$4
ctest=$5
rounds=0
while [ -e "$file" ] && kill -0 "$ctest" 2>/dev/null && [ "$rounds" -lt 86400 ]; do
    seen=$(others | sort -u)
    if [ -n "$seen" ]; then
        known=$(cat "$file" 2>/dev/null)
        printf '%s\n' "$seen" | while IFS= read -r line; do
            printf '%s\n' "$known" | grep -qxF "$line" || printf '%s\n' "$line" >>"$file"
        done
    fi
    rounds=$((rounds + 1))
    sleep 1
done
