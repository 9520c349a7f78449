#!/usr/bin/env bash
# Installs what is missing, builds the module and runs the host program on the
# demo database. Without a display it writes the demo report as a PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"
if [ ! -x "$BUILD/host/host" ]; then
  echo "The host program is not built yet: there is nothing to show so far."
  exit 0
fi
exec "$BUILD/host/host" "$@"
