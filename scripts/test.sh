#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"

# A short run of the SQL translator's fuzz target: it must find nothing.
if [ -z "${SKIP_FUZZ:-}" ]; then
  cmake -S . -B "$BUILD-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DORADEV_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD-fuzz" --target fuzz_translator
  mkdir -p "$BUILD-fuzz/corpus"
  "$BUILD-fuzz/tests/fuzz/fuzz_translator" -max_total_time="${FUZZ_SECONDS:-30}" \
      "$BUILD-fuzz/corpus" "$BUILD-fuzz/tests/fuzz/seeds" 2>&1 | tail -n 3
  echo "fuzz_translator: no finding in ${FUZZ_SECONDS:-30} s"
  cmake --build "$BUILD-fuzz" --target fuzz_archive
  mkdir -p "$BUILD-fuzz/corpus-archive"
  "$BUILD-fuzz/platform/report/fuzz_archive" -max_total_time="${FUZZ_SECONDS:-30}" \
      "$BUILD-fuzz/corpus-archive" platform/report/fuzz-seeds 2>&1 | tail -n 3
  echo "fuzz_archive: no finding in ${FUZZ_SECONDS:-30} s"
fi

# The tests last, so that their summary closes the output.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j2
