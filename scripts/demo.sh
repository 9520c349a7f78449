#!/usr/bin/env bash
# Installs what is missing, builds the module, makes the demo database when it
# is missing, and runs the host program on it so that the report window
# opens. Without a display it writes the demo report as a PDF and prints its
# path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing_packages "${DEMO_PACKAGES[@]}"

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target devdb host relatorio_pdf MapeamentoMiudos qsqloradev

DEMO="$BUILD/demo"
mkdir -p "$DEMO"
chmod 700 "$DEMO"
if [ ! -f "$DEMO/demo.db" ] || [ ! -f "$DEMO/login" ]; then
  rm -f "$DEMO/demo.db" "$DEMO/MapeamentoMiudos.ini" "$DEMO/login"
  created=$("$BUILD/devdb/devdb" create "$DEMO/demo.db" --settings "$DEMO/MapeamentoMiudos.ini")
  echo "$created"
  # The demo user's password, kept for the next runs where only its owner reads it.
  (umask 077; echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p' > "$DEMO/login")
fi
export MAPEAMENTO_MIUDOS_SETTINGS="$PWD/$DEMO/MapeamentoMiudos.ini"
# The report reads numbers and dates in the user's regional settings.
case "${LANG:-C}" in C|C.*|POSIX) export LANG=pt_BR.UTF-8 ;; esac
password=$(cat "$DEMO/login")

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: writing the demo report as a PDF."
  echo "$password" | QT_QPA_PLATFORM=offscreen "$BUILD/host/relatorio_pdf" \
      --database "$PWD/$DEMO/demo.db" --user DEMO --company 1 --output "$PWD/$DEMO/mapeamento-demo.pdf" \
      2> >(grep -v XDG_RUNTIME_DIR >&2)
  exit 0
fi
(umask 077; printf 'SERVER NAME=%s\nUSER NAME=DEMO\nPASSWORD=%s\nDEFAULT COMPANY=1\n' \
    "$PWD/$DEMO/demo.db" "$password" > "$DEMO/connection.txt")
exec "$BUILD/host/host" --connection-file "$DEMO/connection.txt" "$@"
