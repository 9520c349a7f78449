# Sourced by the set-up scripts: installs the Debian packages that are missing.
# What building the module and running the demo needs.
DEMO_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libsqlite3-dev libsodium-dev libdeflate-dev libxlsxwriter-dev
  fonts-liberation2 tzdata
)
# What the tests need besides: readers of what the report writes, the fuzz
# targets' compiler, the packaging checks (lintian among them) and a real X
# display.
TEST_PACKAGES=(
  "${DEMO_PACKAGES[@]}"
  libqt6sql6-sqlite python3-openpyxl poppler-utils qpdf locales
  clang libclang-rt-14-dev clang-format
  dpkg-dev binutils lintian
  xvfb openbox xdotool x11-utils imagemagick adwaita-qt6
)

# What the Windows build and its tests under Wine need besides: the
# cross compiler (posix threads), Wine for 32-bit programs, wixl for the
# installer, and the tools that unpack and build Debian's source packages.
WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  libz-mingw-w64-dev
  wine wine32:i386 msitools wixl
  dpkg-dev autoconf automake libtool tcl make xz-utils python3-pefile
)

# enable_architecture ARCH: lets dpkg install packages of ARCH (wine32 is
# i386); the package lists are read again when it was not enabled before.
enable_architecture() {
  [ "$(dpkg --print-architecture)" = "$1" ] && return 0
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  echo "Enabling the $1 architecture for packages"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture "$1"
  $sudo apt-get update -qq
}

# install_missing_packages PACKAGE...
install_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The C library's locales the tests run under. Without them setlocale()
# falls back to C without a word, and a test "in pt_BR" would run with C's
# numbers underneath.
TEST_LOCALES=(pt_BR.UTF-8 en_US.UTF-8 de_DE.UTF-8)

# has_locale NAME: whether the C library has it ("pt_BR.UTF-8" is listed as
# "pt_BR.utf8").
has_locale() {
  local wanted
  wanted=$(printf '%s' "$1" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qxF "$wanted"
}

# generate_missing_locales NAME...: the Debian way, through /etc/locale.gen,
# so that a later reconfiguration of the locales package keeps them.
generate_missing_locales() {
  local missing=()
  for l in "$@"; do
    has_locale "$l" || missing+=("$l")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Generating locales: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    for l in "${missing[@]}"; do
      local entry="$l ${l##*.}"
      if grep -qE "^# *$entry\$" /etc/locale.gen; then
        $sudo sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
      elif ! grep -qxF "$entry" /etc/locale.gen; then
        echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
      fi
    done
    $sudo locale-gen >/dev/null
  fi
  for l in "$@"; do
    has_locale "$l" || { echo "The C library still lacks the locale $l." >&2; return 1; }
  done
}
