#!/usr/bin/env bash
# What the module's 32-bit Windows build needs, made once per machine from
# Debian's own packages and source packages: the MinGW-w64 cross compiler and
# Wine (packages), then Qt 6 (qt6-base), SQLite, libsodium, libdeflate and
# libxlsxwriter cross-built for i686-w64-mingw32 from the sources of the
# versions Debian ships, each into a folder of a cache outside the clone, so
# that clones, CI and later builds on the machine reuse them.
#
# A component is built again when its recipe (its function below, the
# cross-compiling toolchain file), its source version or the compiler
# changes: each goes to a folder named by a hash of all three. A folder
# counts only once its build finished (its .complete file is written last);
# a half-built one is removed and built again.
#
#   bash scripts/windows-toolchain.sh
#
# WINDOWS_CACHE names the cache (default ~/.cache/mapeamento-miudos/windows);
# JOBS the parallel compiles (default: the processors). Writes the prefixes
# of the components, one per line, to $WINDOWS_CACHE/prefixes.
set -euo pipefail
# Failures inside $(...) end the script too.
shopt -s inherit_errexit
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/packages.sh"

CACHE=${WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/mapeamento-miudos/windows}
JOBS=${JOBS:-$(nproc)}
TRIPLET=i686-w64-mingw32
TOOLCHAIN_FILE=$top/cmake/mingw-i686.cmake
started=$SECONDS

say() { printf '[windows toolchain %4ds] %s\n' "$((SECONDS - started))" "$*" >&2; }

# --- the packages -----------------------------------------------------------
enable_architecture i386
install_missing_packages "${WINDOWS_PACKAGES[@]}"

mkdir -p "$CACHE"
# One builder at a time: a second clone waits for the first one's work.
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  say "another build of the toolchain is running; waiting for it"
  flock 9
fi

# --- Debian's source packages, through apt lists of our own -----------------
# The system's sources stay as they are: a private sources list and list
# folder, used for these commands only.
APT_DIR=$CACHE/apt
mkdir -p "$APT_DIR/lists/partial"
cat > "$APT_DIR/sources.list" <<EOF
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
apt_private=(-o Dir::Etc::sourcelist="$APT_DIR/sources.list" -o Dir::Etc::sourceparts=/nonexistent
             -o Dir::State::Lists="$APT_DIR/lists" -o Debug::NoLocking=1)
if apt-get "${apt_private[@]}" -qq update 2>"$APT_DIR/update.log"; then
  fresh_lists=1
else
  fresh_lists=0
  say "could not refresh the source lists (network?); using the versions known before"
fi

# source_version PACKAGE: the newest version Debian has, as the lists say,
# or the one used last time when they cannot be read.
source_version() {
  local v=""
  if [ "$fresh_lists" = 1 ]; then
    v=$(apt-cache "${apt_private[@]}" showsrc "$1" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -V | tail -n 1)
  fi
  if [ -z "$v" ] && [ -f "$CACHE/versions/$1" ]; then
    v=$(cat "$CACHE/versions/$1")
  fi
  [ -n "$v" ] || { echo "No version of the source package $1 can be found." >&2; return 1; }
  mkdir -p "$CACHE/versions"
  echo "$v" > "$CACHE/versions/$1"
  printf '%s' "$v"
}

# fetch_source PACKAGE VERSION: the unpacked source, Debian's patches applied.
fetch_source() {
  local package=$1 version=$2
  local dir="$CACHE/sources/${package}_${version}"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir" "$dir.download"
    mkdir -p "$dir" "$dir.download"
    say "downloading the source of $package $version"
    (cd "$dir.download" &&
     apt-get "${apt_private[@]}" -qq source --download-only "$package=$version" >/dev/null 2>&1) ||
      { echo "The source of $package $version could not be downloaded." >&2; return 1; }
    dpkg-source --no-check -x "$dir.download"/*.dsc "$dir/tree" >/dev/null
    rm -rf "$dir.download"
    touch "$dir/.complete"
  fi
  printf '%s' "$dir/tree"
}

COMPILER_VERSION=$("$TRIPLET-g++-posix" --version | head -n 1)

# build COMPONENT SOURCE_PACKAGE: runs recipe_COMPONENT SOURCE PREFIX BUILD
# into a folder named by the recipe, the version and the compiler, unless
# a finished one is there; prints the prefix.
PREFIXES=()
build() {
  local component=$1 package=$2
  local version key prefix
  version=$(source_version "$package")
  # The toolchain file counts for the recipes that use it.
  local recipe toolchain=""
  recipe=$(declare -f "recipe_$component")
  [[ $recipe == *TOOLCHAIN_FILE* ]] && toolchain=$(cat "$TOOLCHAIN_FILE")
  key=$(printf '%s\n%s\n%s %s\n' "$recipe" "$toolchain" "$version" "$COMPILER_VERSION" |
        sha256sum | cut -c1-12)
  prefix="$CACHE/$component-${version//[^A-Za-z0-9.+-]/_}-$key"
  if [ -f "$prefix/.complete" ]; then
    say "$component $version: built before ($prefix)"
    touch "$prefix/.complete" # in use: kept by the clean-up below
  else
    local source build_dir begun=$SECONDS
    source=$(fetch_source "$package" "$version")
    rm -rf "$prefix"
    build_dir="$CACHE/build/$component"
    rm -rf "$build_dir"
    mkdir -p "$build_dir" "$prefix"
    say "$component $version: building (log: $build_dir.log)"
    # In a subshell of its own, so that its first failing command ends it
    # (errexit does not reach a command tested with if or ||).
    local status=0
    set +e
    (set -e; "recipe_$component" "$source" "$prefix" "$build_dir") > "$build_dir.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$build_dir.log" >&2
      echo "Building $component failed; the whole log is $build_dir.log." >&2
      return 1
    fi
    rm -rf "$build_dir"
    touch "$prefix/.complete"
    say "$component $version: built in $((SECONDS - begun)) s"
  fi
  PREFIXES+=("$prefix")
  # Builds of other recipes or versions not used for a week go.
  local other
  for other in "$CACHE/$component"-*; do
    [ "$other" = "$prefix" ] && continue
    if [ ! -f "$other/.complete" ] || [ -n "$(find "$other/.complete" -mtime +7 2>/dev/null)" ]; then
      rm -rf "$other"
    fi
  done
}

# --- the recipes: each builds SOURCE in BUILD and installs into PREFIX -------

# SQLite: the amalgamation, compiled with the options of Debian's own
# package, so that the development database behaves as on Linux.
recipe_sqlite() {
  local source=$1 prefix=$2 build=$3
  cp -a "$source/." "$build/src"
  cd "$build/src"
  ./configure --disable-tcl >/dev/null
  make sqlite3.c
  local flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1
    -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
    -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
    -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK
    -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000)
  "$TRIPLET-gcc-posix" "${flags[@]}" -c sqlite3.c -o sqlite3.o
  "$TRIPLET-ar" rcs libsqlite3.a sqlite3.o
  mkdir -p "$prefix/include" "$prefix/lib"
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
  cp libsqlite3.a "$prefix/lib/"
}

recipe_sodium() {
  local source=$1 prefix=$2 build=$3
  cp -a "$source/." "$build/src"
  cd "$build/src"
  autoreconf -fi
  ./configure --host="$TRIPLET" CC="$TRIPLET-gcc-posix" --prefix="$prefix" \
    --disable-shared --enable-static --disable-dependency-tracking
  make -j"$JOBS"
  make install
}

recipe_deflate() {
  local source=$1 prefix=$2 build=$3
  cp -a "$source/." "$build/src"
  cd "$build/src"
  # The static library alone; its Makefile takes the archiver from AR only.
  make -j"$JOBS" CC="$TRIPLET-gcc-posix" AR="$TRIPLET-ar" libdeflatestatic.lib
  mkdir -p "$prefix/include" "$prefix/lib"
  cp libdeflate.h "$prefix/include/"
  cp libdeflatestatic.lib "$prefix/lib/libdeflate.a"
}

# zlib comes from Debian's libz-mingw-w64-dev.
recipe_xlsxwriter() {
  local source=$1 prefix=$2 build=$3
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
}

# Qt's base as shared DLLs, with the build machine's Qt tools (moc, rcc,
# uic: the same version). What the module uses and nothing else: Core, Gui,
# Widgets, PrintSupport, Sql and Test, the windows platform plugin and the
# windowsvista style. Debian's tarball lacks SQLite and wintab, so the SQLite
# driver and tablet events are off; DirectWrite through Direct2D stays on
# (without it qwindows.dll does not link). Without OpenGL, dynamic OpenGL
# goes too (qwindows.dll would still refer to it).
recipe_qt() {
  local source=$1 prefix=$2 build=$3
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dynamicgl=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
  # Its licences go with its DLLs (LGPL 3, or GPL 2 or 3).
  mkdir -p "$prefix/LICENSES"
  cp "$source"/LICENSES/{LGPL-3.0-only,GPL-2.0-only,GPL-3.0-only,Qt-GPL-exception-1.0}.txt \
     "$prefix/LICENSES/"
}

say "cache: $CACHE, $JOBS parallel compiles"
build sqlite sqlite3
build sodium libsodium
build deflate libdeflate
build xlsxwriter libxlsxwriter
build qt qt6-base
printf '%s\n' "${PREFIXES[@]}" > "$CACHE/prefixes.new"
mv "$CACHE/prefixes.new" "$CACHE/prefixes"
say "ready: the prefixes are listed in $CACHE/prefixes"
