#!/usr/bin/env bash
# Runs ctest entries under several time zones and, with libfaketime (Debian package faketime),
# on other dates and at chosen hours, to find the tests that pass only where and when they were
# written. Prints one line per run: zone, date, hour, passed/total and the entries that failed;
# each run's whole output is kept in the log folder.
#
#   tools/zonesweep.sh [-b BUILD] [-R REGEX] [-d DATE]... [-t HH:MM]... [-l LOGS] [ZONE...]
#
#   -b BUILD   the build folder (default: build)
#   -R REGEX   only the ctest entries whose names match (default: all)
#   -d DATE    run with the clock moved to that date (again for each -d): a UTC date YYYY-MM-DD,
#              or +N / -N days from today; at the real time of day, or at each -t hour. Without
#              -d the runs keep today's date.
#   -t HH:MM   run with the clock moved to that UTC time of the day (again for each -t); without
#              -t the runs keep the real time of day.
#   -l LOGS    where the outputs go (default: a new folder under the temporary folder)
#   ZONE...    the zones (default: UTC America/New_York Asia/Kathmandu Pacific/Kiritimati
#              Pacific/Pago_Pago)
#
# A moved clock is an offset from the real one, the same for every process of the run, and moves
# on with it; the monotonic clock is left alone, so that waits and timers keep their pace.
# Entries that set TZ themselves keep their own zone, and those that run a year ahead
# (*_year_ahead) their own clock, a year after the real one.
set -uo pipefail

build=build
regex=
dates=()
hours=()
logs=
while getopts "b:R:d:t:l:" option; do
    case $option in
        b) build=$OPTARG ;;
        R) regex=$OPTARG ;;
        d) dates+=("$OPTARG") ;;
        t) hours+=("$OPTARG") ;;
        l) logs=$OPTARG ;;
        *) sed -n '7,23s/^#//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
zones=("$@")
((${#zones[@]})) || zones=(UTC America/New_York Asia/Kathmandu Pacific/Kiritimati Pacific/Pago_Pago)
((${#dates[@]})) || dates=(today)
((${#hours[@]})) || hours=(now)

for date in "${dates[@]}"; do
    if [[ $date != today && ! $date =~ ^[+-][0-9]+$ && ! $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]]; then
        echo "zonesweep: -d takes YYYY-MM-DD or +N/-N days, not $date" >&2
        exit 2
    fi
done
for hour in "${hours[@]}"; do
    if [[ $hour != now && ! $hour =~ ^[0-9]{1,2}:[0-9]{2}$ ]]; then
        echo "zonesweep: -t takes HH:MM, not $hour" >&2
        exit 2
    fi
done

faketime=
if [[ ${dates[*]} != today || ${hours[*]} != now ]]; then
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -e $candidate ]] && faketime=$candidate
    done
    if [[ -z $faketime ]]; then
        echo "zonesweep: libfaketime is missing (apt-get install faketime)" >&2
        exit 2
    fi
fi

# The offset in seconds from the real clock to the date and hour, signed as libfaketime takes it;
# empty for the real clock.
offset_to() {
    local date=$1 hour=$2 now day target offset
    [[ $date == today && $hour == now ]] && return
    now=$(date -u +%s)
    if [[ $hour == now && $date =~ ^[+-][0-9]+$ ]]; then
        # Whole days from now, exactly.
        offset=$((${date} * 86400))
    else
        case $date in
            today) day=$(date -u -d "@$now" +%F) ;;
            [+-]*) day=$(date -u -d "$(date -u -d "@$now" +%F) ${date} days" +%F) ;;
            *) day=$date ;;
        esac
        [[ $hour == now ]] && hour=$(date -u -d "@$now" +%T)
        target=$(date -u -d "$day $hour" +%s) || return 1
        offset=$((target - now))
    fi
    ((offset >= 0)) && offset=+$offset
    echo "$offset"
}

[[ -n $logs ]] || logs=$(mktemp -d "${TMPDIR:-/tmp}/zonesweep.XXXXXX")
mkdir -p "$logs"

export QT_QPA_PLATFORM=offscreen
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
status=0
echo "zonesweep: outputs in $logs"
for date in "${dates[@]}"; do
    for hour in "${hours[@]}"; do
        for zone in "${zones[@]}"; do
            environment=(TZ="$zone")
            if ! offset=$(offset_to "$date" "$hour"); then
                echo "zonesweep: cannot read the date $date $hour" >&2
                exit 2
            fi
            if [[ -n $offset ]]; then
                environment+=(LD_PRELOAD="$faketime" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1)
            fi
            log=$logs/$(printf '%s-%s-%s' "$zone" "$date" "$hour" | tr '/:+' '__p').log
            arguments=(--test-dir "$build" -j "$jobs" --output-on-failure)
            [[ -n $regex ]] && arguments+=(-R "$regex")
            env "${environment[@]}" ctest "${arguments[@]}" >"$log" 2>&1 || status=1
            counts=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' "$log")
            if [[ -z $counts ]]; then
                echo "$zone $date $hour: no result (see $log)"
                status=1
                continue
            fi
            read -r failed total <<<"$counts"
            names=$(sed -n '/The following tests FAILED/,$p' "$log" | awk '/^[[:space:]]+[0-9]+ - / {print $3}' | paste -sd, -)
            echo "$zone $date $hour $((total - failed))/$total ${names}"
        done
    done
done
exit "$status"
