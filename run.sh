#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillory on the embedded database.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${QUILLORY_PACKAGES[@]}"
# Only what the office needs to start: the program and its accounting bridge. The tests and the
# bench are built by ./test.sh.
build_quillory quillory quillory_bridge

program_dir="$QUILLORY_BUILD/bin"
config="$program_dir/config.txt"
data="${XDG_DATA_HOME:-$HOME/.local/share}/quillory"
if [ ! -e "$config" ]; then
  mkdir -p "$data/pictures" "$data/agreements" "$data/documents" "$data/company-documents"
  cat > "$config" <<CONFIG
"Quillory configuration"
"Connection","sqlite:$data/quillory.db"
"Pictures","$data/pictures/"
"Agreements","$data/agreements/"
"Documents","$data/documents/"
"CompanyDocuments","$data/company-documents/"
CONFIG
  echo "Wrote $config"
fi

exec "$program_dir/quillory" "$@"
