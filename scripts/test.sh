#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen
# (first, so that an ordinary failure shows in minutes), then the fuzz targets
# for a short while, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows build and its tests under Wine
# (scripts/windows.sh). SKIP_FUZZ=1, SKIP_SANITIZERS=1 and SKIP_WINDOWS=1
# leave a stage out.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${TEST_PACKAGES[@]}"
generate_missing_locales "${TEST_LOCALES[@]}"
# Builds of other trees (another clone, CI after a developer's own build)
# reuse each other's objects: paths are taken relative to the tree.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"
export QT_QPA_PLATFORM=offscreen
# Only leaks of objects kept until the process ends on purpose are suppressed,
# for the fuzz runs and the sanitized suite alike.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"

ctest --test-dir "$BUILD" --output-on-failure -j2

# Short runs of the fuzz targets: they must find nothing. ASan's quarantine of
# freed memory is bounded, so that a longer run is not stopped by its size.
# The seed is fixed so that two runs of the same tree try the same inputs;
# FUZZ_SEED=0 draws a new one for exploring.
if [ -z "${SKIP_FUZZ:-}" ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-30}
  FUZZ_SEED=${FUZZ_SEED:-1}
  targets=(tests/fuzz/fuzz_translator plugin/fuzz_connection_text
           platform/report/fuzz_layout_reader forms/fuzz_numedit_rules
           platform/report/fuzz_archive)
  cmake -S . -B "$BUILD-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMODULE_FUZZ=ON \
        -DMODULE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD-fuzz" --target "${targets[@]##*/}"
  for target in "${targets[@]}"; do
    name=${target##*/}
    mkdir -p "$BUILD-fuzz/corpus/$name"
    seeds=("${target%/*}/fuzz-seeds")
    # The translator's seeds are written at build time from the module's statements.
    [ "$name" = fuzz_translator ] && seeds=("$BUILD-fuzz/tests/fuzz/seeds" tests/fuzz/fuzz-seeds)
    # A finding leaves its input as $BUILD-fuzz/crash-* (not in the sources).
    if ! ASAN_OPTIONS=quarantine_size_mb=64 \
         "$BUILD-fuzz/$target" -seed="$FUZZ_SEED" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
         -artifact_prefix="$BUILD-fuzz/" "$BUILD-fuzz/corpus/$name" "${seeds[@]}" \
         >"$BUILD-fuzz/$name.log" 2>&1; then
      tail -n 40 "$BUILD-fuzz/$name.log"
      echo "$name: finding, see $BUILD-fuzz/$name.log" >&2
      exit 1
    fi
    echo "$name: no finding in $FUZZ_SECONDS s ($(grep -o 'Done [0-9]* runs' "$BUILD-fuzz/$name.log"))"
  done
fi

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ -z "${SKIP_SANITIZERS:-}" ]; then
  cmake -S . -B "$BUILD-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMODULE_SANITIZE=ON \
        -DMODULE_BENCHMARKS=OFF >/dev/null
  cmake --build "$BUILD-asan"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$BUILD-asan" --output-on-failure -j2
fi

# The module as the plant's 32-bit Windows host loads it: the toolchain
# (once per machine, cached outside the clone), the cross-built DLL, its
# folder and installer, and its tests under Wine on a real X display.
if [ -z "${SKIP_WINDOWS:-}" ]; then
  LINUX_BUILD_DIR="$BUILD" bash scripts/windows.sh
fi
