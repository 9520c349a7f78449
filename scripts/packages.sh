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
  libqt6sql6-sqlite python3-openpyxl poppler-utils qpdf
  clang libclang-rt-14-dev
  dpkg-dev binutils lintian
  xvfb openbox xdotool x11-utils imagemagick adwaita-qt6
)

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
