#!/usr/bin/env bash
# The installer as a plant runs it: msiexec installs the folder under
# Program Files (x86) (Program Files in a 32-bit Windows, as Wine's is), and
# the stand-in host, from a folder of its own and with no path to Qt or
# MinGW given, opens the report window from the installed DLL, which finds
# everything it needs beside itself. Then the uninstall leaves nothing.
#   installer.sh MSI WINDOWS_HOST LINUX_DEVDB
set -euo pipefail
MSI=$(cd "$(dirname "${1:?usage: installer.sh MSI WINDOWS_HOST LINUX_DEVDB}")" && pwd)/$(basename "$1")
HOST=$2
DEVDB=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/installer.XXXXXX")
xvfb="" openbox=""
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
# A Windows of its own: nothing of the build's Wine prefix or paths.
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH WINEQT_PLUGIN_PATH
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
cleanup() {
  local status=$?
  wineserver -k 2>/dev/null || true
  stop "$openbox"
  stop "$xvfb"
  [ "$status" -eq 0 ] && rm -rf "$WORK" || echo "Work folder kept: $WORK"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/host.log" ] && { echo "--- host output" >&2; tr -d '\r' <"$WORK/host.log" >&2; }
  exit 1
}
start_x
wineboot -i >/dev/null 2>&1 || true

wine msiexec /i "$(windows_path "$MSI")" /qn >"$WORK/msiexec.log" 2>&1 ||
  fail "msiexec did not install: $(cat "$WORK/msiexec.log")"
wineserver -w
folder=""
for candidate in "Program Files (x86)" "Program Files"; do
  [ -f "$WINEPREFIX/drive_c/$candidate/MapeamentoMiudos/MapeamentoMiudos.dll" ] &&
    folder="$WINEPREFIX/drive_c/$candidate/MapeamentoMiudos" && break
done
[ -n "$folder" ] || fail "the DLL was not installed under Program Files"
echo "installed in C:\\${folder#"$WINEPREFIX/drive_c/"}: $(find "$folder" -type f | wc -l) files"
for needed in MapeamentoMiudos.dll Qt6Core.dll Qt6Widgets.dll Qt6PrintSupport.dll \
              platforms/qwindows.dll styles/qwindowsvistastyle.dll sqldrivers/qsqloradev.dll \
              translations/qtbase_pt_BR.qm fonts/LiberationSans-Regular.ttf \
              MapeamentoMiudos.ini.exemplo libstdc++-6.dll; do
  [ -f "$folder/$needed" ] || fail "the installed folder lacks $needed"
done

created=$("$DEVDB" create "$WORK/plant.db" --settings "$WORK/MapeamentoMiudos.ini" --days 2)
password=$(echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p')
export MAPEAMENTO_MIUDOS_SETTINGS
MAPEAMENTO_MIUDOS_SETTINGS=$(windows_path "$WORK/MapeamentoMiudos.ini")
printf 'SERVER NAME=%s\r\nUSER NAME=DEMO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
  "$(windows_path "$WORK/plant.db")" "$password" >"$WORK/connection.txt"
mkdir -p "$WORK/host"
cp "$HOST" "$WORK/host/"
timeout 120 wine "$WORK/host/$(basename "$HOST")" \
  "C:\\${folder#"$WINEPREFIX/drive_c/"}\\MapeamentoMiudos.dll" \
  "dbsync=$(windows_path "$WORK/connection.txt")" close=3000 open=2 libexit free \
  >"$WORK/host.log" 2>&1 || fail "the host ended with status $?"
tr -d '\r' <"$WORK/host.log"
grep -q '"Mapeamento de Miúdos"; fechadas pelo hospedeiro' "$WORK/host.log" ||
  fail "the report window did not open from the installed folder"
grep -q '^FreeLibrary: ok' <(tr -d '\r' <"$WORK/host.log") || fail "the host did not end cleanly"

wine msiexec /x "$(windows_path "$MSI")" /qn >"$WORK/msiexec.log" 2>&1 ||
  fail "msiexec did not uninstall: $(cat "$WORK/msiexec.log")"
wineserver -w
left=$(find "$folder" -type f 2>/dev/null | wc -l)
[ "$left" -eq 0 ] || fail "the uninstall left $left files in $folder"
echo "PASS: installed, opened from the installed folder, uninstalled ($(du -k "$MSI" | cut -f1) KiB installer)"
