#!/usr/bin/env bash
# The report window of the Windows build, opened by the stand-in of the
# plant's host under Wine on a real X server with a window manager, driven
# from outside with real input events as a user would: choose a line, type a
# day, mark every destination in the picker, preview, go to the last page,
# print to a PDF file through the print dialog, close. The PDF's text and
# page count must equal the Linux build's report of the same database (the
# moment of issue aside). Screenshots stay in the work folder (E2E_KEEP=1, or
# on a failure).
#   report_on_wine.sh WINDOWS_BUILD QT_WINDOWS LINUX_BUILD
set -euo pipefail
BUILD=$(cd "${1:?usage: report_on_wine.sh WINDOWS_BUILD QT_WINDOWS LINUX_BUILD}" && pwd)
QT_WINDOWS=$2
LINUX_BUILD=$(cd "$3" && pwd)
LIMIT=${E2E_SECONDS:-300}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/report_on_wine.XXXXXX")
LINE_ID=2
LINE_TEXT="2 - MIÚDOS - SALA 2"
DAY_TYPED=09122026
DAY_SHOWN=09/12/2026
xvfb="" openbox="" host="" watchdog=""
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../e2e/x_session.sh"
source "$here/../e2e/report_session.sh"
source "$here/wine_session.sh"
# Wine's windows answer input a little later than Qt's own on Linux.
SETTLE=0.4

cleanup() {
  local status=$?
  trap - EXIT TERM INT
  wineserver -k 2>/dev/null || true
  stop "$host"
  stop "$openbox"
  stop "$xvfb"
  stop "$watchdog"
  if [ -n "${E2E_KEEP:-}" ] || [ "$status" -ne 0 ]; then
    echo "Work folder kept: $WORK"
  else
    rm -rf "$WORK"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: the run did not end within $LIMIT s" >&2; exit 1' TERM INT
( sleep "$LIMIT"; kill -TERM $$ ) >/dev/null 2>&1 &
watchdog=$!

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$WORK/failure.png" 2>/dev/null &&
    echo "Screen at the failure: $WORK/failure.png" >&2
  [ -f "$WORK/host.log" ] && { echo "--- host output" >&2; tr -d '\r' <"$WORK/host.log" >&2; }
  exit 1
}

start_x
wine_ready

# --- A fresh development database with a fixed calendar, and the same report
# from the Linux build's batch command.
make_plant "$LINUX_BUILD/devdb/devdb"
batch_report "$LINUX_BUILD/host/relatorio_pdf" pt_BR.UTF-8

export MAPEAMENTO_MIUDOS_SETTINGS
MAPEAMENTO_MIUDOS_SETTINGS=$(windows_path "$WORK/MapeamentoMiudos.ini")
printf 'SERVER NAME=%s\r\nUSER NAME=DEMO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
  "$(windows_path "$WORK/plant.db")" "$password" >"$WORK/connection.txt"

# --- The stand-in host opens the window modally; it ends when the window
# closes. Windows' regional settings are the plant's (Wine takes them from
# LANG).
LANG=pt_BR.UTF-8 wine "$BUILD/host/windows_host.exe" "$(windows_path "$BUILD/plugin/MapeamentoMiudos.dll")" \
  "dbsync=$(windows_path "$WORK/connection.txt")" company=1 open=1 libexit free \
  >"$WORK/host.log" 2>&1 &
host=$!

await_report_window 90
fill_report_window
preview_last_page
print_to_pdf "$(windows_path "$WORK/printed.pdf")"
# The host goes on to LibExit and FreeLibrary and ends.
close_and_end_host
grep -q '^FreeLibrary: ok' <(tr -d '\r' <"$WORK/host.log") || fail "the host did not free the DLL"

# --- The printed report equals the Linux build's, the moment of issue aside.
compare_printed "the Windows build's report differs from the Linux build's"
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ "$(pages "$WORK/printed.pdf")" = "$(pages "$WORK/expected.pdf")" ] ||
  fail "the Windows build's report has $(pages "$WORK/printed.pdf") pages, the Linux build's $(pages "$WORK/expected.pdf")"
rows=$(grep -Ec '^ +[0-9]{5} ' "$WORK/printed.txt" || true)
echo "PASS: the report window under Wine printed $(pages "$WORK/printed.pdf") pages, $rows rows, equal to the Linux build's"
