#!/usr/bin/env bash
# A throwaway PostgreSQL cluster in a folder, for the service's tests and benchmarks.
#   scripts/pg-throwaway.sh start DIR     initdb + start; prints the connection URI on stdout
#   scripts/pg-throwaway.sh stop DIR      stops the cluster and removes DIR
# As root the server runs as the postgres user (PostgreSQL refuses to run as root). It listens on
# 127.0.0.1 at a free port, with its unix socket in DIR; trust authentication, local only.
set -euo pipefail
cmd="${1:?start or stop}"
dir="${2:?folder}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "pg-throwaway: no PostgreSQL server here (install postgresql-15: scripts/deps.sh)" >&2
    exit 2
fi
as=()
if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
        echo "pg-throwaway: running as root, but there is no postgres user to run the server" >&2
        exit 2
    fi
    as=(runuser -u postgres --)
fi

case "$cmd" in
start)
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ ${#as[@]} -gt 0 ]; then
        chown postgres "$dir"
        if ! "${as[@]}" test -w "$dir"; then
            echo "pg-throwaway: the postgres user cannot reach $dir (a parent folder is closed to it)" >&2
            exit 2
        fi
    fi
    "${as[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 || {
        echo "pg-throwaway: initdb failed:" >&2
        cat "$dir/initdb.log" >&2
        exit 1
    }
    for try in 1 2 3 4 5 6 7 8; do
        port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
        # A port that answers is taken.
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
        if "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null 2>&1; then
            echo "postgresql://postgres@127.0.0.1:$port/postgres"
            exit 0
        fi
    done
    echo "pg-throwaway: the server did not start:" >&2
    tail -n 20 "$dir/server.log" >&2 || true
    exit 1
    ;;
stop)
    if [ -d "$dir/data" ]; then
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "pg-throwaway: start or stop" >&2
    exit 2
    ;;
esac
