#!/usr/bin/env bash
# Runs ctest entries under several time zones and, with libfaketime (Debian package faketime),
# at chosen hours of today's UTC date, to find the tests that pass only where and when they were
# written. Prints one line per run: zone, hour, passed/total and the entries that failed; each
# run's whole output is kept in the log folder.
#
#   tools/zonesweep.sh [-b BUILD] [-R REGEX] [-t HH:MM]... [-l LOGS] [ZONE...]
#
#   -b BUILD   the build folder (default: build)
#   -R REGEX   only the ctest entries whose names match (default: all)
#   -t HH:MM   run with the clock moved to that UTC time of today (again for each -t); without -t
#              the runs take the real clock. The monotonic clock is left alone, so that timers
#              keep their pace.
#   -l LOGS    where the outputs go (default: a new folder under the temporary folder)
#   ZONE...    the zones (default: UTC America/New_York Asia/Kathmandu Pacific/Kiritimati
#              Pacific/Pago_Pago)
#
# Entries that set TZ themselves keep their own zone.
set -uo pipefail

build=build
regex=
hours=()
logs=
while getopts "b:R:t:l:" option; do
    case $option in
        b) build=$OPTARG ;;
        R) regex=$OPTARG ;;
        t) hours+=("$OPTARG") ;;
        l) logs=$OPTARG ;;
        *) sed -n '7,18s/^#//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
zones=("$@")
((${#zones[@]})) || zones=(UTC America/New_York Asia/Kathmandu Pacific/Kiritimati Pacific/Pago_Pago)
((${#hours[@]})) || hours=(now)
[[ -n $logs ]] || logs=$(mktemp -d "${TMPDIR:-/tmp}/zonesweep.XXXXXX")
mkdir -p "$logs"

faketime=
if [[ ${hours[*]} != now ]]; then
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -e $candidate ]] && faketime=$candidate
    done
    if [[ -z $faketime ]]; then
        echo "zonesweep: libfaketime is missing (apt-get install faketime)" >&2
        exit 2
    fi
fi

export QT_QPA_PLATFORM=offscreen
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
status=0
echo "zonesweep: outputs in $logs"
for hour in "${hours[@]}"; do
    for zone in "${zones[@]}"; do
        environment=(TZ="$zone")
        if [[ $hour != now ]]; then
            # An offset from the real clock, so that every process of the run agrees on the time.
            offset=$(( $(date -u -d "$(date -u +%F) $hour" +%s) - $(date -u +%s) ))
            ((offset >= 0)) && offset=+$offset
            environment+=(LD_PRELOAD="$faketime" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1)
        fi
        log=$logs/$(printf '%s-%s' "$zone" "$hour" | tr '/:' '__').log
        arguments=(--test-dir "$build" -j "$jobs" --output-on-failure)
        [[ -n $regex ]] && arguments+=(-R "$regex")
        env "${environment[@]}" ctest "${arguments[@]}" >"$log" 2>&1 || status=1
        counts=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' "$log")
        if [[ -z $counts ]]; then
            echo "$zone $hour: no result (see $log)"
            status=1
            continue
        fi
        read -r failed total <<<"$counts"
        names=$(sed -n '/The following tests FAILED/,$p' "$log" | awk '/^[[:space:]]+[0-9]+ - / {print $3}' | paste -sd, -)
        echo "$zone $hour $((total - failed))/$total ${names}"
    done
done
exit "$status"
