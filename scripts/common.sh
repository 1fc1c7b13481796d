# Shared by run.sh and test.sh: installing what is missing, and building.
# shellcheck shell=bash

QUILLORY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILLORY_BUILD="${QUILLORY_BUILD:-$QUILLORY_ROOT/build}"

# Packages the program needs to build and run.
QUILLORY_PACKAGES=(build-essential ccache cmake pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  qt6-pdf-dev qt6-image-formats-plugins libcurl4-openssl-dev libhunspell-dev hunspell-en-us
  libgeonames0 libsqlite3-dev libicu-dev libpq-dev)
# The accounting book: GnuCash and its Python bindings, with the drivers for books kept in SQLite
# or on PostgreSQL.
QUILLORY_PACKAGES+=(gnucash python3-gnucash libdbd-sqlite3 libdbd-pgsql python3-psycopg2)
# And what the tests need besides.
QUILLORY_TEST_PACKAGES=(postgresql postgresql-contrib xvfb xauth poppler-utils python3-aiosmtpd unrtf)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Builds the given targets, or everything (the program, its bridge, the tests and the bench) when
# none is given.
build_quillory() {
  local jobs targets=()
  if [ "$#" -gt 0 ]; then targets=(--target "$@"); fi
  jobs="$(nproc 2>/dev/null || echo 2)"
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quillory-ccache}"
  cmake -S "$QUILLORY_ROOT" -B "$QUILLORY_BUILD" -DCMAKE_BUILD_TYPE="${QUILLORY_BUILD_TYPE:-Debug}" >/dev/null
  cmake --build "$QUILLORY_BUILD" -j "$jobs" "${targets[@]}"
}
