#!/usr/bin/env bash
# Sets up a Debian 12 machine for the Talvessa Client, builds it, and then either starts the
# client or runs every test.
#
#   ./setup.sh run     install what is missing, build, start the client; unless your settings
#                      name a server, the build's local test server starts beside it (users
#                      alice, bob and carol, passwords as the names) and ends with it
#   ./setup.sh test    install what is missing, build, run every test through ctest
#   ./setup.sh build   install what is missing and build
#   ./setup.sh package install what the package's build needs, build what the package holds (no
#                      test, no benchmark) into build-package/, and make the Debian package
#                      build-package/talvessa-client_<version>_<architecture>.deb (apt install
#                      ./<file>) and its debug symbols beside it (…-dbgsym_….ddeb)
#   ./setup.sh sanitize  install what is missing, build with AddressSanitizer and
#                      UndefinedBehaviorSanitizer into build-sanitize/ and run every test there;
#                      any sanitizer report fails the run
#   ./setup.sh tsan    install what is missing, build with ThreadSanitizer into build-tsan/ and
#                      run every test there; any report of the race detector fails the run
#
# It is safe to run again: packages already installed are not touched, and the build is
# incremental.
set -euo pipefail

mode=${1:-build}
case "$mode" in
    run|test|build|package|sanitize|tsan) ;;
    *) echo "usage: $0 [run|test|build|package|sanitize|tsan]" >&2; exit 2 ;;
esac

cd "$(dirname "$(readlink -f "$0")")"
root=$(pwd)
build_dir=${TALVESSA_BUILD_DIR:-$root/build}
cmake_options=()
if [[ $mode == sanitize ]]; then
    # A build of its own: instrumented objects never mix with the normal build's. Tests run
    # slower under the sanitizers, so their time-outs are stretched.
    build_dir=${TALVESSA_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    cmake_options=(-DTALVESSA_SANITIZERS=address,undefined -DTALVESSA_TEST_TIMEOUT_FACTOR=3)
elif [[ $mode == tsan ]]; then
    # The race detector slows the tests more than the other sanitizers do.
    build_dir=${TALVESSA_TSAN_BUILD_DIR:-$root/build-tsan}
    cmake_options=(-DTALVESSA_SANITIZERS=thread -DTALVESSA_TEST_TIMEOUT_FACTOR=5)
elif [[ $mode == package ]]; then
    # A build of its own with what the package holds alone, with the full debug information that
    # its debug package carries.
    build_dir=${TALVESSA_PACKAGE_BUILD_DIR:-$root/build-package}
    cmake_options=(-DTALVESSA_BUILD_TESTS=OFF -DTALVESSA_BUILD_BENCHMARKS=OFF
        -DTALVESSA_DEBUG_INFO=full)
fi

# What building the client and its package needs; mold links faster than the default linker.
packages=(
    g++ cmake ninja-build ccache pkg-config mold
    qt6-base-dev qt6-svg-dev qt6-scxml-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libace-dev libprotobuf-dev protobuf-compiler libssl-dev
    libboost-dev libboost-regex-dev libboost-date-time-dev
    libhunspell-dev hunspell-en-us tzdata
    nodejs npm dpkg-dev file
)
# What the tests and benchmarks need besides: their libraries (Qt's platform interface, through
# which a test closes a window as the window system does), the test server's store, a virtual
# screen and window manager, libfaketime, and the tools that judge the package (hardening-check is
# in devscripts) and read its debug symbols.
if [[ $mode != package ]]; then
    packages+=(
        libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
        xvfb xauth openbox x11-utils xdotool faketime
        lintian desktop-file-utils appstream strace devscripts gdb
    )
fi

# A machine whose Node.js already brings its own npm (for example from NodeSource) cannot take
# Debian's npm package next to it; that npm serves just as well.
if command -v npm >/dev/null 2>&1; then
    filtered=()
    for p in "${packages[@]}"; do
        [[ $p == nodejs || $p == npm ]] || filtered+=("$p")
    done
    packages=("${filtered[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The icon set is an npm package pinned by package-lock.json; the build lays out the icons from it.
if [[ -f package-lock.json ]]; then
    if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
        echo "setup: installing npm packages"
        npm ci --no-audit --no-fund --loglevel=error
    fi
fi

cmake -S . -B "$build_dir" -G Ninja "${cmake_options[@]}"
if [[ $mode == package ]]; then
    # Every file and time stamp of the package dates from the release, so that two builds of one
    # tree give the same bytes; the resource compiler and CPack read it.
    release_date=$(sed -n 's/^set(TALVESSA_RELEASE_DATE \(.*\))$/\1/p' CMakeLists.txt)
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$release_date" +%s)}
    # The program and what its package installs besides it, then CPack; dpkg-shlibdeps works out
    # the dependencies.
    cmake --build "$build_dir" --target TalvessaClient talvessa_application_icon
    rm -f "$build_dir"/talvessa-client*_*.deb "$build_dir"/talvessa-client*_*.ddeb
    (cd "$build_dir" && cpack --config CPackConfig.cmake)
    deb=$(ls "$build_dir"/talvessa-client_*.deb)
    echo "setup: made $deb; install it with: sudo apt install $deb"
    echo "setup: its debug symbols: $(ls "$build_dir"/talvessa-client-dbgsym_*.ddeb)"
    exit 0
fi
cmake --build "$build_dir"

case "$mode" in
    build)
        ;;
    test)
        export QT_QPA_PLATFORM=offscreen
        ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"
        ;;
    sanitize|tsan)
        export QT_QPA_PLATFORM=offscreen
        if [[ $mode == sanitize ]]; then
            # Every report stops the process that met it (UndefinedBehaviorSanitizer too: the
            # build passes -fno-sanitize-recover), so the test fails. Leak detection stays on:
            # Qt's, ACE's and OpenSSL's singletons stay reachable at exit and are not reported, so
            # a leak report is one of ours.
            export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1
            export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        else
            # A process that met a report goes on, so that one run shows them all, and ends with
            # exit status 66, so the test fails. The suppressions name reports inside the
            # libraries only, each with its reason.
            export TSAN_OPTIONS="second_deadlock_stack=1:history_size=4:suppressions=$root/tests/support/tsan.supp"
        fi
        status=0
        ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)" || status=$?
        # A report from a process whose exit status no test reads (a helper that a test starts
        # and stops) shows only in the output that ctest keeps of every test.
        output=$build_dir/Testing/Temporary/LastTest.log
        if grep -En 'ERROR: [A-Za-z]+Sanitizer|: runtime error: |ThreadSanitizer' "$output" >&2; then
            echo "setup: the sanitizers reported the findings above; the whole output is in $output" >&2
            status=1
        fi
        exit "$status"
        ;;
    run)
        # The client, with the local test server beside it unless the user's settings name a
        # server (tools/runclient.sh says how).
        exec "$root/tools/runclient.sh" "$build_dir"
        ;;
esac
