# Sourced by the set-up scripts: installs the Debian packages that are missing.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-translations-l10n
  libsqlite3-dev libsodium-dev libdeflate-dev
  libxlsxwriter-dev python3-openpyxl
  fonts-liberation2 poppler-utils qpdf tzdata
  clang libclang-rt-14-dev
  qt6-translations-l10n dpkg-dev binutils
  xvfb openbox xdotool x11-utils imagemagick
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
