#!/usr/bin/env bash
# The exchange beside its two baselines, on the machine as it is and beside a load, in one table:
# ClientExchange/1KiB, PlainTcp/1KiB and PlainTcpInEventLoop/1KiB of transport_bench, their
# repetitions interleaved in one run, pinned to one core (taskset) and unpinned. The load is
# stress-ng's CPU workers, one per core, when stress-ng is installed; otherwise a build of the
# project itself, from a build folder of its own under TMPDIR (removed as the script ends), with
# ccache off so that it compiles, as many jobs as cores, started again whenever it ends.
#
#   bench/transportload.sh [build folder] [repetitions] [core]
#
# The build folder is build/ by default, with transport_bench built; 15 repetitions; core 1 for the
# pinned runs. Each row gives the medians in microseconds, the exchange's ratio to each baseline,
# and the load average as the run began and ended.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build=${1:-$root/build}
repetitions=${2:-15}
core=${3:-1}
bench=$build/bench/transport_bench
if [[ ! -x $bench ]]; then
    echo "transportload: no $bench; build the target transport_bench first" >&2
    exit 2
fi

load_pid=
scratch=
stop_load() {
    if [[ -n $load_pid ]]; then
        # The load's own process group: the build's compilers go with it.
        kill -- "-$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
        load_pid=
    fi
    if [[ -n $scratch ]]; then
        rm -rf "$scratch"
        scratch=
    fi
}
trap stop_load EXIT

start_load() {
    local cores
    cores=$(nproc)
    if command -v stress-ng >/dev/null 2>&1; then
        setsid stress-ng --cpu "$cores" --quiet >/dev/null 2>&1 &
        load_pid=$!
        load_name="stress-ng --cpu $cores"
    else
        scratch=$(mktemp -d "${TMPDIR:-/tmp}/transportload.XXXXXX")
        setsid bash -c '
            export CCACHE_DISABLE=1
            cmake -S "$1" -B "$2" -G Ninja >/dev/null 2>&1 || exit 1
            while :; do
                cmake --build "$2" -j "$3" >/dev/null 2>&1 || true
                cmake --build "$2" --target clean >/dev/null 2>&1 || true
            done' load "$root" "$scratch" "$cores" &
        load_pid=$!
        load_name="the project's build, -j $cores"
    fi
    # The load is under way before the first figure is taken.
    sleep 20
}

loadavg() {
    cut -d' ' -f1 /proc/loadavg
}

# One run of the three, interleaved; prints a row of the table.
run() {
    local label=$1
    shift
    local before after
    before=$(loadavg)
    local csv
    csv=$("$@" "$bench" --benchmark_filter='^(ClientExchange|PlainTcp|PlainTcpInEventLoop)/1KiB' \
        --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
    after=$(loadavg)
    # name,iterations,real_time,cpu_time,time_unit,...; the times in ns.
    echo "$csv" | awk -F, -v label="$label" -v before="$before" -v after="$after" '
        /_median"?,/ {
            name = $1
            gsub(/"/, "", name)
            sub(/\/1KiB.*/, "", name)
            median[name] = $3 / 1000
        }
        END {
            exchange = median["ClientExchange"]
            plain = median["PlainTcp"]
            loop = median["PlainTcpInEventLoop"]
            overPlain = 0
            overLoop = 0
            if (plain > 0)
                overPlain = exchange / plain
            if (loop > 0)
                overLoop = exchange / loop
            printf "| %s | %.1f | %.1f | %.1f | %.2f | %.2f | %s-%s |\n", label, exchange, plain, loop,
                overPlain, overLoop, before, after
        }'
}

echo "| Run | ClientExchange µs | PlainTcp µs | PlainTcpInEventLoop µs | ÷ PlainTcp | ÷ InEventLoop | Load |"
echo "|---|---|---|---|---|---|---|"
run "as it is, pinned to core $core" taskset -c "$core"
run "as it is, unpinned" env
start_load
run "beside $load_name, pinned to core $core" taskset -c "$core"
run "beside $load_name, unpinned" env
stop_load
