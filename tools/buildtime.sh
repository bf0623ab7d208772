#!/usr/bin/env bash
# Times a cold build of the project: a fresh build folder, the compiler cache off, every step
# compiled and linked anew. Prints the build's CPU time (user + system, every process of the build
# counted, cmake's code generators and moc included), the CPU time of each folder's compile and link
# steps, and the slowest steps, so that a change to the build can state its effect in CPU seconds,
# which the load of a shared machine barely changes (its wall time it does).
#
#   tools/buildtime.sh [-j JOBS] [-B FOLDER] [-n SLOWEST] [-k] [-- CMAKE_OPTION...]
#
#   -j JOBS     steps run at once (default: the number of cores)
#   -B FOLDER   the build folder, which must not exist yet (default: a new build-time.* folder in
#               the source tree, removed afterwards unless -k is given)
#   -n SLOWEST  how many of the slowest steps to list (default: 15)
#   -k          keep the build folder (a -B folder is always kept)
#   CMAKE_OPTION  passed on to cmake's configure step, e.g. -DTALVESSA_BUILD_TESTS=OFF
#
# The project's packages must be installed and the icon set laid out (./setup.sh build does both).
# Each compile and link step runs through this script as CMake's compiler and linker launcher
# (`buildtime.sh --step LOG COMMAND...`), which records the CPU time of the step's process tree.
set -uo pipefail

# --- The launcher: runs one step, then appends "<user> <system> <kind> <output>" to the log.
if [[ ${1:-} == --step ]]; then
    log=$2
    shift 2
    # A command with -c compiles; one without links (the compiler driver is the linker's launcher).
    kind=link
    output=
    previous=
    for argument in "$@"; do
        [[ $previous == -o ]] && output=$argument
        [[ $argument == -c ]] && kind=compile
        previous=$argument
    done
    # mold hands its output over from a forked child that nobody waits for, whose CPU time would
    # go uncounted: it works in one process here.
    if [[ $kind == link ]]; then
        for argument in "$@"; do
            if [[ $argument == -fuse-ld=mold ]]; then
                set -- "$@" -Wl,--no-fork
                break
            fi
        done
    fi
    # The time keyword counts the CPU time of the step's whole process tree (what it waited for).
    exec 3>&1 4>&2
    TIMEFORMAT='%3U %3S'
    timing=$( { time "$@" 1>&3 2>&4; } 2>&1)
    status=$?
    printf '%s %s %s\n' "$timing" "$kind" "$output" >>"$log"
    exit "$status"
fi

jobs=$(nproc)
folder=
slowest=15
keep=0
while getopts "j:B:n:k" option; do
    case $option in
        j) jobs=$OPTARG ;;
        B) folder=$OPTARG; keep=1 ;;
        n) slowest=$OPTARG ;;
        k) keep=1 ;;
        *) sed -n '8,16s/^#//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

self=$(readlink -f "$0")
root=$(dirname "$(dirname "$self")")
if [[ ! -d $root/node_modules/material-design-icons ]]; then
    echo "buildtime: the icon set is not laid out; run ./setup.sh build once first" >&2
    exit 2
fi
if [[ -n $folder ]]; then
    if [[ -e $folder ]]; then
        echo "buildtime: $folder exists; a cold build needs a new folder" >&2
        exit 2
    fi
    mkdir -p "$folder"
else
    folder=$(mktemp -d "$root/build-time.XXXXXX")
fi
folder=$(readlink -f "$folder")
log=$folder/buildtime-steps.log
: >"$log"

# No cached object may stand in for a compilation.
export CCACHE_DISABLE=1
launcher="$self;--step;$log"

echo "buildtime: a cold build in $folder with $jobs jobs on $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
# The time keyword counts the whole build: every process it waited for, and those they waited
# for in turn.
exec 3>&1 4>&2
TIMEFORMAT='%3U %3S'
timing=$( {
    time {
        cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
            -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" "$@" >"$folder/buildtime-configure.log" 2>&1 &&
            cmake --build "$folder" -j "$jobs" >"$folder/buildtime-build.log" 2>&1
    } 1>&3 2>&4
} 2>&1)
status=$?
read -r cpu_user cpu_system <<<"$timing"
echo "$cpu_user $cpu_system" >"$folder/buildtime-total"
end=$(date +%s.%N)
if [[ $status != 0 ]]; then
    echo "buildtime: the build failed (status $status); see $folder/buildtime-configure.log and buildtime-build.log" >&2
    exit 1
fi

# A step's folder is the part of its output's path before CMakeFiles/, relative to the build folder.
awk -v root="$folder/" -v usertime="$cpu_user" -v systemtime="$cpu_system" -v wall="$(echo "$end - $start" | bc)" \
    -v slowest="$slowest" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    {
        cpu = $1 + $2
        path = $4
        sub("^" root, "", path)
        where = path
        if (!sub("/?CMakeFiles/.*$", "", where)) sub("/[^/]*$", "", where)
        if (where == "" || where == path) where = "."
        folder[where] += cpu
        steps[where]++
        kind[$3] += cpu
        count[$3]++
        recorded += cpu
        line[NR] = sprintf("%9.1f  %-7s %s", cpu, $3, path)
        seconds[NR] = cpu
    }
    END {
        total = usertime + systemtime
        printf "\nCPU time of the build: %.0f s user + %.0f s system = %.0f s (%.1f CPU-minutes); wall %.0f s; load %s at the end\n",
            usertime, systemtime, total, total / 60, wall, load
        printf "compile steps %d: %.0f s; link steps %d: %.0f s; other (configure, code generators, moc, rcc, archives): %.0f s\n\n",
            count["compile"], kind["compile"], count["link"], kind["link"], total - recorded
        printf "%9s  %5s  %s\n", "CPU s", "steps", "folder (compile and link steps)"
        n = 0
        for (f in folder) order[++n] = f
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
            if (folder[order[j]] > folder[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
        for (i = 1; i <= n; i++) printf "%9.1f  %5d  %s\n", folder[order[i]], steps[order[i]], order[i]
        printf "\nThe %d slowest steps (CPU s):\n", slowest
        m = NR
        for (k = 1; k <= slowest && k <= m; k++) {
            best = 0
            for (i = 1; i <= m; i++) if (!(i in used) && (best == 0 || seconds[i] > seconds[best])) best = i
            used[best] = 1
            print line[best]
        }
    }' "$log" | tee "$folder/buildtime-report.txt"

if ((keep)); then
    echo
    echo "buildtime: kept $folder (report in buildtime-report.txt, every step in buildtime-steps.log)"
else
    rm -rf "$folder"
fi
