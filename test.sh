#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite, then on a PostgreSQL server
# started for the run on 127.0.0.1. Exits non-zero when anything failed on either engine.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${QUILLORY_PACKAGES[@]}" "${QUILLORY_TEST_PACKAGES[@]}"
build_quillory

jobs="$(nproc 2>/dev/null || echo 2)"
work="$(mktemp -d /tmp/quillory-test.XXXXXX)"
chmod 755 "$work"
pg_pid_dir=""
cleanup() {
  if [ -n "$pg_pid_dir" ] && [ -f "$pg_pid_dir/data/postmaster.pid" ]; then
    pg_as "$pg_bin/pg_ctl" -D "$pg_pid_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

status=0

echo "=== Tests on SQLite ==="
if ! (cd "$QUILLORY_BUILD" && QUILLORY_TEST_ENGINE=sqlite QUILLORY_TEST_TMP="$work/sqlite" \
      ctest --output-on-failure -j "$jobs"); then
  status=1
fi

echo "=== Tests on PostgreSQL ==="
pg_bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The port is taken below the kernel's range of ports for outgoing connections (32768 and up
# here), where a connection that one of the tests just made may still hold a port that no server
# listens on, so that a look for a listener finds it free and the server cannot bind it.
free_port() {
  local port
  for port in $(seq "${1:-25432}" 25632); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "no free port" >&2
  return 1
}
pg_pid_dir="$work/pg"
mkdir -p "$pg_pid_dir"
[ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pg_pid_dir"
pg_as "$pg_bin/initdb" -D "$pg_pid_dir/data" -A trust -U postgres -E UTF8 --no-locale >/dev/null
# A port found free may be taken before the server binds it: then the next one is tried, and a
# server that does not start at all shows its log.
started=""
port=25431
for attempt in 1 2 3; do
  port="$(free_port $((port + 1)))"
  if pg_as "$pg_bin/pg_ctl" -D "$pg_pid_dir/data" -l "$pg_pid_dir/server.log" -w \
       -o "-h 127.0.0.1 -p $port -k $pg_pid_dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
       start >/dev/null; then
    started=yes
    break
  fi
  echo "The PostgreSQL server did not start on port $port (attempt $attempt):"
  cat "$pg_pid_dir/server.log" || true
  : > "$pg_pid_dir/server.log"
  sleep 2
done
if [ -z "$started" ]; then
  echo "The PostgreSQL server for the tests did not start."
  exit 1
fi
if ! (cd "$QUILLORY_BUILD" && QUILLORY_TEST_ENGINE=postgresql \
      QUILLORY_TEST_PG="postgresql://postgres@127.0.0.1:$port/postgres" QUILLORY_TEST_TMP="$work/pgfiles" \
      ctest --output-on-failure -j "$jobs"); then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "Some tests failed."
fi
exit "$status"
