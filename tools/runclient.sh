#!/usr/bin/env bash
# Starts the client of a build folder, as `./setup.sh run` does:
#
#   tools/runclient.sh [BUILD-FOLDER]        (default: build/ of this tree)
#
# A user whose settings name a server (the console's Edit > Network settings, or an
# administrator's settings for every user) gets the client alone, as it is installed. Otherwise
# the local test server of the build starts beside it on a free port on 127.0.0.1, with its
# records in the user's data folder (kept from run to run; delete the file to start afresh), and
# the client is set to it for this run: the logon dialog offers that server and port, and the
# client logs on with the build's local key pair. The user's own settings are not written: the
# run's server and port are settings for every user of a folder of the run's own, which the
# user's own settings come before. When the client ends, the server ends too.
#
# Without a display (no DISPLAY, no WAYLAND_DISPLAY) it runs on a virtual X display (xvfb-run).
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build_dir=$(readlink -f "${1:-$root/build}")
client=$build_dir/product/client/TalvessaClient
server=$build_dir/tests/support/server/talvessa_test_server_app
keys=$build_dir/keys

if [[ ! -x $client ]]; then
    echo "runclient: the build succeeded, but the client program is not part of it yet."
    exit 0
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "runclient: no display found; starting the client on a virtual X display (xvfb-run)."
    exec xvfb-run -a "$0" "$build_dir"
fi

# The server the settings store names, as the client reads it: the user's own files first, then
# those for every user (the first folder of XDG_CONFIG_DIRS), each the application's file before
# the organisation's; the first file whose server name is not empty or blank names it, with its
# name and port (a file with an empty name names none, whatever port it holds). Sets
# configured_name, configured_port and configured_file; all empty when no file names a server.
user_config=${XDG_CONFIG_HOME:-$HOME/.config}
configured_name=
configured_port=
configured_file=
find_stored_server() {
    local user=$user_config
    local system=${XDG_CONFIG_DIRS:-/etc/xdg}
    system=${system%%:*}
    local file name
    for file in "$user/Talvessa/TalvessaClient.conf" "$user/Talvessa.conf" \
        "$system/Talvessa/TalvessaClient.conf" "$system/Talvessa.conf"; do
        [[ -r $file ]] || continue
        name=$(stored_value "$file" ServerName)
        if [[ -n $name ]]; then
            configured_name=$name
            configured_port=$(stored_value "$file" ServerPort)
            configured_file=$file
            return
        fi
    done
}
# stored_value FILE KEY: the key's value in the [NetworkSettings] section, without quotes and the
# blanks around it.
stored_value() {
    awk -v key="$2" '
        /^[ \t]*\[/ { section = $0; gsub(/[ \t]/, "", section); next }
        section == "[NetworkSettings]" && $0 ~ "^[ \t]*" key "[ \t]*=" {
            sub(/^[^=]*=[ \t]*/, ""); gsub(/^"|"?[ \t]*$/, ""); print; exit
        }' "$1"
}

find_stored_server
if [[ -n $configured_name ]]; then
    echo "runclient: your settings name the server $configured_name; starting the client alone."
    # A server a run stored in the user's own settings (Edit > Network settings used to write the
    # run's server there) is gone with that run: said, with the way back.
    if [[ $configured_name == 127.0.0.1 && $configured_file == "$user_config"/* ]] &&
        ! { [[ $configured_port =~ ^[0-9]+$ ]] && (exec 3<>"/dev/tcp/127.0.0.1/$configured_port") 2>/dev/null; }; then
        echo "runclient: nothing listens on 127.0.0.1 port ${configured_port:-(none)}: the server of an earlier run," \
            "stored in $configured_file."
        echo "runclient: to start the local test server again, take it out of your settings and run again:" \
            "sed -i '/^\[NetworkSettings\]/,/^\[/{/^Server\(Name\|Port\)=/d}' $(printf '%q' "$configured_file")"
    fi
    exec "$client"
fi
if [[ ! -x $server || ! -r $keys/client_private.pem ]]; then
    echo "runclient: this build has no local test server (built with TALVESSA_BUILD_TESTS=OFF);" \
        "starting the client alone. Set its server in Edit > Network settings."
    exec "$client"
fi

store_dir=${XDG_DATA_HOME:-$HOME/.local/share}/Talvessa/TalvessaClient
store=$store_dir/local-test-server.sqlite
mkdir -p "$store_dir"
run=$(mktemp -d "${TMPDIR:-/tmp}/talvessa-run.XXXXXX")
server_pid=
client_pid=
finish() {
    if [[ -n $client_pid ]] && kill -0 "$client_pid" 2>/dev/null; then
        kill -TERM "$client_pid" 2>/dev/null || true
        wait "$client_pid" 2>/dev/null || true
    fi
    if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$run"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

"$server" --data "$store" 0 >"$run/server.log" 2>&1 &
server_pid=$!
port=
for ((i = 0; i < 300; i++)); do
    port=$(sed -n 's/^Talvessa test server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$run/server.log")
    [[ -n $port ]] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [[ -z $port ]]; then
    echo "runclient: the local test server did not start:" >&2
    cat "$run/server.log" >&2
    exit 1
fi

echo "runclient: the local test server listens on 127.0.0.1:$port for this run, and keeps its records in"
echo "runclient:   $store (kept from run to run; delete it to start afresh)."
echo "runclient: log on as alice (password alice), bob (bob) or carol (carol)."

# The run's server and port, as settings for every user in a folder of the run's own: the user's
# own settings come first, and name no server (else the client would have started alone); the
# client takes the name and port together from the first file that names a server.
# The client's network settings dialog names this file as the run's, and never copies its values
# into the user's own settings.
mkdir -p "$run/config/Talvessa"
printf '[NetworkSettings]\nServerName=127.0.0.1\nServerPort=%s\n' "$port" >"$run/config/Talvessa/TalvessaClient.conf"
export XDG_CONFIG_DIRS=$run/config:${XDG_CONFIG_DIRS:-/etc/xdg}
export TALVESSA_RUN_SETTINGS_FILE=$run/config/Talvessa/TalvessaClient.conf
# The client's halves of the key pair whose server halves the local server holds.
export TALVESSA_CLIENT_PRIVATE_KEY_FILE=$keys/client_private.pem
export TALVESSA_SERVER_PUBLIC_KEY_FILE=$keys/server_public.pem
unset TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE

"$client" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=
exit "$status"
