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
source "$here/wine_session.sh"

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
created=$("$LINUX_BUILD/devdb/devdb" create "$WORK/plant.db" --settings "$WORK/MapeamentoMiudos.ini" \
  --days 3 --last-day 2026-12-10 --lots-per-day 900)
password=$(echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p')
[ -n "$password" ] || fail "devdb printed no password for DEMO: $created"
destinations=$("$LINUX_BUILD/devdb/devdb" sql "$WORK/plant.db" --user DEMO --password "$password" \
  --settings "$WORK/MapeamentoMiudos.ini" --company 1 \
  "select sigla from velko_pec.destino_abate where tipo_destino = 'D' and ativo = 1 order by sigla" |
  tail -n +2 | paste -sd, -)
echo "$password" | MAPEAMENTO_MIUDOS_SETTINGS="$WORK/MapeamentoMiudos.ini" QT_QPA_PLATFORM=offscreen \
  LANG=pt_BR.UTF-8 "$LINUX_BUILD/host/relatorio_pdf" --database "$WORK/plant.db" --user DEMO \
  --company 1 --line "$LINE_ID" --date "$DAY_SHOWN" --destinations "$destinations" \
  --output "$WORK/expected.pdf" >"$WORK/batch.log" 2>&1 || fail "relatorio_pdf: $(cat "$WORK/batch.log")"

export MAPEAMENTO_MIUDOS_SETTINGS
MAPEAMENTO_MIUDOS_SETTINGS=$(windows_path "$WORK/MapeamentoMiudos.ini")
printf 'SERVER NAME=%s\r\nUSER NAME=DEMO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
  "$(windows_path "$WORK/plant.db")" "$password" >"$WORK/connection.txt"

# --- Helpers on windows, as the Linux end-to-end test has them.
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 | grep .; }
window() { await "${2:-30}" "" shown "$1"; }
hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
gone() { await "${2:-30}" "" hidden "$1"; }
geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  W=$(echo "$info" | sed -n 's/.*Width: *//p')
  H=$(echo "$info" | sed -n 's/.*Height: *//p')
}
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.4; }
keys() { xdotool key --delay 80 "$@" && sleep 0.4; }
shoot() { import -window root "$WORK/$1.png"; }

# --- The stand-in host opens the window modally; it ends when the window
# closes. Windows' regional settings are the plant's (Wine takes them from
# LANG).
LANG=pt_BR.UTF-8 wine "$BUILD/host/windows_host.exe" "$(windows_path "$BUILD/plugin/MapeamentoMiudos.dll")" \
  "dbsync=$(windows_path "$WORK/connection.txt")" company=1 open=1 libexit free \
  >"$WORK/host.log" 2>&1 &
host=$!

report=$(window '^Mapeamento de Mi' 90) || fail "the report window did not appear"
xdotool windowactivate --sync "$report" 2>/dev/null || true
sleep 1
geometry "$report"
echo "Report window $report at $X,$Y (${W}x$H)"
shoot report

# The second production line, from the drop-down list; the day, typed.
click $((X + 300)) $((Y + 95))
keys Down Return
click $((X + 160)) $((Y + 120))
keys ctrl+a
xdotool type --delay 80 "$DAY_TYPED"
keys Tab

# The destination picker: mark all with the picture button, confirm.
click $((X + 216)) $((Y + 146))
picker=$(window '^Pesquisa' 30) || fail "the destination picker did not appear"
sleep 1
geometry "$picker"
shoot picker
click $((X + 17)) $((Y + H - 12))
shoot picker_marked
click $((X + 32)) $((Y + 13))
gone "$picker" 15 || fail "the picker did not close on OK"
sleep 0.5
geometry "$report"
shoot report_filled

# Preview (Alt+V), its last page, then the print dialog to a PDF file.
keys alt+v
preview=$(window '^Visualiza' 60) || fail "the preview window did not appear"
sleep 3
geometry "$preview"
echo "Preview $preview at $X,$Y (${W}x$H)"
shoot preview
click $((X + 275)) $((Y + 34))
sleep 1
shoot preview_last
click $((X + 97)) $((Y + 25))
dialog=$(window '^Imprimir$' 30) || fail "the print dialog did not appear"
sleep 0.5
shoot print_dialog
keys alt+r ctrl+a
xdotool type --delay 20 "$(windows_path "$WORK/printed.pdf")"
keys Return
gone "$dialog" 30 || fail "the print dialog did not close"
await 30 "" test -s "$WORK/printed.pdf" || fail "no PDF was written"

# Close the preview (Esc) and the report window (Alt+S): the host goes on to
# LibExit and FreeLibrary and ends.
keys Escape
gone "$preview" 30 || fail "Esc did not close the preview"
xdotool windowactivate --sync "$report" 2>/dev/null || true
keys alt+s
ended() { ! kill -0 "$1" 2>/dev/null; }
await 30 "" ended "$host" || fail "the host did not end after the report window closed"
status=0
wait "$host" || status=$?
host=""
[ "$status" -eq 0 ] || fail "the host ended with status $status"
grep -q '^FreeLibrary: ok' <(tr -d '\r' <"$WORK/host.log") || fail "the host did not free the DLL"

# --- The printed report equals the Linux build's, the moment of issue aside.
text() { pdftotext -layout "$1" - | grep -Ev '[0-9]{2}:[0-9]{2}' | sed 's/[[:space:]]*$//'; }
text "$WORK/printed.pdf" >"$WORK/printed.txt"
text "$WORK/expected.pdf" >"$WORK/expected.txt"
grep -q "Linha Produção: *$LINE_TEXT" "$WORK/printed.txt" || fail "the PDF does not name the line"
grep -q "Data do Abate: *$DAY_SHOWN" "$WORK/printed.txt" || fail "the PDF does not show the day"
diff -u "$WORK/expected.txt" "$WORK/printed.txt" ||
  fail "the Windows build's report differs from the Linux build's"
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
[ "$(pages "$WORK/printed.pdf")" = "$(pages "$WORK/expected.pdf")" ] ||
  fail "the Windows build's report has $(pages "$WORK/printed.pdf") pages, the Linux build's $(pages "$WORK/expected.pdf")"
rows=$(grep -Ec '^ +[0-9]{5} ' "$WORK/printed.txt" || true)
echo "PASS: the report window under Wine printed $(pages "$WORK/printed.pdf") pages, $rows rows, equal to the Linux build's"
