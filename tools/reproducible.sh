#!/usr/bin/env bash
# Checks that the Debian packages are reproducible: the same bytes whatever folder the tree and
# its build lie in, and with or without the compiler cache. It clones the commit checked out here
# twice, at two paths of different depth, and makes the packages in each as `./setup.sh package`
# makes them:
#
#   1. <work>/one/talvessa, built in its own build-package/ with the compiler cache, as
#      `./setup.sh package` builds (ccache rewrites the tree's paths relative to the build folder);
#   2. <work>/two/checkouts/of/the/tree/talvessa, built in <work>/two/build-package (outside the
#      tree, through TALVESSA_PACKAGE_BUILD_DIR) with the cache off (CCACHE_DISABLE=1), so that it
#      compiles everything itself and no object comes from the first build;
#
# then compares the two packages and the two debug packages byte for byte, and where they differ
# lists the files that differ. The work folder stays, with each build's log (reproducible.log
# beside its clone), for a look at what differs; delete it afterwards.
#
#   tools/reproducible.sh [WORK-FOLDER]   (default: a new folder under $TMPDIR or /tmp)
#
# Only committed work is built: the clones take the commit checked out here (HEAD). The two builds
# run at the same time (neither reads the other's objects: the second has no cache), each at the
# parallelism CMAKE_BUILD_PARALLEL_LEVEL gives (ninja's default otherwise).
#
# Exit status 0 when both pairs are identical.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
if [[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]]; then
    echo "reproducible: the tree has changes not committed; the clones build $commit without them." >&2
fi
if [[ $# -gt 0 ]]; then
    work=$(readlink -f "$1")
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/talvessa-reproducible.XXXXXX")
fi

# clone FOLDER: the commit, checked out in FOLDER (made afresh).
clone() {
    rm -rf "$1"
    mkdir -p "$(dirname "$1")"
    git clone --quiet --no-checkout "$root" "$1"
    git -C "$1" -c advice.detachedHead=false checkout --quiet "$commit"
}

# build NAME TREE BUILD-FOLDER [VARIABLE=VALUE...]: ./setup.sh package in TREE into BUILD-FOLDER.
build() {
    local name=$1 tree=$2 build_dir=$3
    shift 3
    local log=$tree/../reproducible.log
    local started=$SECONDS
    echo "reproducible: build $name: $tree into $build_dir${*:+ ($*)}"
    env "$@" TALVESSA_PACKAGE_BUILD_DIR="$build_dir" "$tree/setup.sh" package >"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; echo "reproducible: build $name failed; its log: $log" >&2; exit 1; }
    echo "reproducible: build $name took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

one=$work/one/talvessa
two=$work/two/checkouts/of/the/tree/talvessa
clone "$one"
clone "$two"
builds=("$one/build-package" "$work/two/build-package")
rm -rf "${builds[1]}"
build 1 "$one" "${builds[0]}" &
first_build=$!
build 2 "$two" "${builds[1]}" CCACHE_DISABLE=1 &
second_build=$!
failed=0
wait "$first_build" || failed=1
wait "$second_build" || failed=1
((failed == 0)) || exit 1

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/talvessa-reproducible-unpacked.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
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
    rm -rf "$unpacked/a" "$unpacked/b"
    dpkg-deb --raw-extract "$first" "$unpacked/a"
    dpkg-deb --raw-extract "$second" "$unpacked/b"
    diff -rq "$unpacked/a" "$unpacked/b" >&2 || true
done
echo "reproducible: the clones and builds stay in $work; delete it afterwards."
exit "$status"
