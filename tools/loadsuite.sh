#!/usr/bin/env bash
# Runs the test suite beside a CPU load on the cores it runs on, at the real clock or a year ahead,
# to show that no test depends on a wall-clock window being met. Prints the entries passed and
# failed, the names of those that failed, the wall time and the load average seen during the run;
# ctest's whole output is kept in the log.
#
#   tools/loadsuite.sh [-b BUILD] [-c CORES] [-n LOOPS] [-j JOBS] [-y] [-R REGEX] [-l LOG]
#
#   -b BUILD   the build folder (default: build)
#   -c CORES   the cores the load and the tests share, as taskset takes them (default: every core)
#   -n LOOPS   busy loops per core (default: 3, a load of three times the cores beside the tests)
#   -j JOBS    entries run at once (default: the number of cores given)
#   -y         a year ahead: every process of the run (ctest and what it starts) sees the wall
#              clock 365 days ahead, the monotonic clock left alone, as the *_year_ahead entries do
#   -R REGEX   only the ctest entries whose names match (default: all)
#   -l LOG     where ctest's output goes (default: a new file under the temporary folder)
#
# The load is stress-ng's CPU workers when stress-ng is installed, plain shell busy loops
# otherwise; both are pinned to the same cores and stopped when the run ends or is interrupted.
set -uo pipefail

build=build
cores=
loops=3
jobs=
year_ahead=0
regex=
log=
while getopts "b:c:n:j:yR:l:" option; do
    case $option in
        b) build=$OPTARG ;;
        c) cores=$OPTARG ;;
        n) loops=$OPTARG ;;
        j) jobs=$OPTARG ;;
        y) year_ahead=1 ;;
        R) regex=$OPTARG ;;
        l) log=$OPTARG ;;
        *) sed -n '7,17s/^#//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

[[ -n $cores ]] || cores=0-$(($(nproc) - 1))
# How many cores the list names: taskset reports the affinity it would give.
count=$(taskset -c "$cores" nproc 2>/dev/null) || {
    echo "loadsuite: taskset cannot pin to cores $cores" >&2
    exit 2
}
[[ $loops =~ ^[0-9]+$ ]] || { echo "loadsuite: -n takes a number of loops, not $loops" >&2; exit 2; }
[[ -n $jobs ]] || jobs=$count
if [[ ! -f $build/CTestTestfile.cmake ]]; then
    echo "loadsuite: $build holds no built tests" >&2
    exit 2
fi

environment=()
if ((year_ahead)); then
    # The library the build found for its own year-ahead entries.
    faketime=$(sed -n 's/^TALVESSA_FAKETIME_LIBRARY:[A-Z]*=//p' "$build/CMakeCache.txt")
    if [[ ! -e $faketime ]]; then
        echo "loadsuite: the build found no libfaketime (apt-get install faketime, then configure again)" >&2
        exit 2
    fi
    environment=(LD_PRELOAD="$faketime" FAKETIME=+365d FAKETIME_DONT_FAKE_MONOTONIC=1)
fi
[[ -n $log ]] || log=$(mktemp "${TMPDIR:-/tmp}/loadsuite.XXXXXX")

load_pids=()
sampler=
suite=
stop_load() {
    local pid
    # libfaketime keeps a shared memory segment and a semaphore per process, which a killed
    # process leaves behind.
    if [[ -n $suite ]] && ! kill -0 "$suite" 2>/dev/null; then
        rm -f "/dev/shm/faketime_shm_$suite" "/dev/shm/sem.faketime_sem_$suite"
    fi
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    load_pids=()
    if [[ -n $sampler ]]; then
        kill "$sampler" 2>/dev/null
        wait "$sampler" 2>/dev/null
        sampler=
    fi
}
trap stop_load EXIT
trap 'exit 130' INT TERM

workers=$((loops * count))
if ((workers > 0)); then
    if command -v stress-ng >/dev/null; then
        stress-ng --cpu "$workers" --taskset "$cores" --quiet &
        load_pids+=($!)
    else
        for ((i = 0; i < workers; ++i)); do
            taskset -c "$cores" sh -c 'while :; do :; done' &
            load_pids+=($!)
        done
    fi
fi

# The load average of the last minute, every ten seconds while the suite runs.
samples=$(mktemp "${TMPDIR:-/tmp}/loadsuite-load.XXXXXX")
(
    while :; do
        cut -d' ' -f1 /proc/loadavg >>"$samples"
        sleep 10
    done
) &
sampler=$!

arguments=(--test-dir "$build" -j "$jobs" --output-on-failure)
[[ -n $regex ]] && arguments+=(-R "$regex")
clock=real
((year_ahead)) && clock="a year ahead"
echo "loadsuite: $workers busy loops and ctest -j $jobs on cores $cores, $clock; output in $log"
start=$(date +%s)
# The clock library is preloaded into ctest alone, which hands it to every entry: a process that
# loads it and then execs another program (taskset here) would leave its shared memory behind.
taskset -c "$cores" env QT_QPA_PLATFORM=offscreen "${environment[@]}" ctest "${arguments[@]}" >"$log" 2>&1 &
suite=$!
wait "$suite"
status=$?
wall=$(($(date +%s) - start))
stop_load

counts=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' "$log")
load=$(sort -g "$samples" | sed -n '1p;$p' | paste -sd' ' -)
rm -f "$samples"
if [[ -z $counts ]]; then
    echo "loadsuite: no result after ${wall} s (see $log)"
    exit 1
fi
read -r failed total <<<"$counts"
echo "passed $((total - failed)) of $total, failed $failed; wall ${wall} s; load ${load/ / to }"
if ((failed)); then
    sed -n '/The following tests FAILED/,$p' "$log" | awk '/^[[:space:]]+[0-9]+ - / {print "  " $3, $4, $5}'
fi
exit "$status"
