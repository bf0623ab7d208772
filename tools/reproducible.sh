#!/usr/bin/env bash
# Checks that the Debian packages are reproducible: makes them twice from this tree, as
# `./setup.sh package` makes them, in two build folders beside build-package/
# (build-reproducible-1/ and -2/, made afresh), with the compiler cache off (a cache hit would hand
# the second build the first one's objects), and compares the two packages and the two debug
# packages byte for byte. Where they differ, it lists the files that differ. The folders stay, each
# with the log of its build (reproducible.log), for a look at what differs; delete them afterwards.
#
#   tools/reproducible.sh
#
# Both builds run at the parallelism CMAKE_BUILD_PARALLEL_LEVEL gives (ninja's default otherwise).
#
# Exit status 0 when both pairs are identical.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
builds=()
for n in 1 2; do
    build=$root/build-reproducible-$n
    builds+=("$build")
    rm -rf "$build"
    mkdir -p "$build"
    echo "reproducible: build $n in $build"
    log=$build/reproducible.log
    TALVESSA_PACKAGE_BUILD_DIR=$build CCACHE_DISABLE=1 "$root/setup.sh" package >"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/talvessa-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for pattern in 'talvessa-client_*.deb' 'talvessa-client-dbgsym_*.ddeb'; do
    first=$(compgen -G "${builds[0]}/$pattern")
    second=$(compgen -G "${builds[1]}/$pattern")
    if cmp -s "$first" "$second"; then
        echo "reproducible: $(basename "$first") is the same in both builds ($(sha256sum <"$first" | cut -c1-16)...)"
        continue
    fi
    status=1
    echo "reproducible: $(basename "$first") differs between the builds:" >&2
    rm -rf "$work/a" "$work/b"
    dpkg-deb --raw-extract "$first" "$work/a"
    dpkg-deb --raw-extract "$second" "$work/b"
    diff -rq "$work/a" "$work/b" >&2 || true
done
exit "$status"
