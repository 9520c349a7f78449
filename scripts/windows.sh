#!/usr/bin/env bash
# The module for the plant's 32-bit Windows host, built and tested here:
# the toolchain first when the machine's cache lacks it
# (scripts/windows-toolchain.sh), then the module cross-built in
# build-windows/, the Windows folder and its installer, and the tests under
# Wine: the platform's tables, the DLL's exports and version resource, the
# DLL in the stand-in of the plant's host, the report window driven on a real
# X display, and the installer (tests/windows/). Prints where the folder
# and the installer are.
#
#   bash scripts/windows.sh
#
# WINDOWS_BUILD_DIR names the build folder (default build-windows);
# LINUX_BUILD_DIR the Linux build whose report the Windows one must equal
# (default build; built when missing). SKIP_WINDOWS_TESTS=1 builds only.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
source scripts/packages.sh
if [ -z "${SKIP_WINDOWS_TESTS:-}" ]; then
  install_missing_packages "${TEST_PACKAGES[@]}"
else
  install_missing_packages "${DEMO_PACKAGES[@]}"
fi
bash scripts/windows-toolchain.sh

CACHE=${WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/mapeamento-miudos/windows}
MODULE_WINDOWS_PREFIXES=$(paste -sd: "$CACHE/prefixes")
export MODULE_WINDOWS_PREFIXES
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
BUILD=${WINDOWS_BUILD_DIR:-build-windows}
LINUX_BUILD=${LINUX_BUILD_DIR:-build}

echo "[windows $((SECONDS - started))s] building the module in $BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DMODULE_LINUX_BUILD="$(cd "$(dirname "$LINUX_BUILD")" && pwd)/$(basename "$LINUX_BUILD")" \
  >/dev/null
cmake --build "$BUILD"
cmake --build "$BUILD" --target windows_msi
if [ -z "${SKIP_WINDOWS_TESTS:-}" ]; then
  # The Linux build's report is the one to equal, and its devdb makes the
  # databases.
  if [ ! -x "$LINUX_BUILD/host/relatorio_pdf" ] || [ ! -x "$LINUX_BUILD/devdb/devdb" ]; then
    cmake -S . -B "$LINUX_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$LINUX_BUILD" --target devdb relatorio_pdf qsqloradev
  fi
  echo "[windows $((SECONDS - started))s] testing under Wine"
  ctest --test-dir "$BUILD" --output-on-failure
fi
echo "[windows $((SECONDS - started))s] done"
echo "Windows folder: $PWD/$BUILD/windows-folder"
echo "Installer: $(ls "$PWD/$BUILD"/MapeamentoMiudos-*.msi)"
