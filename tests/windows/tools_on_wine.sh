#!/usr/bin/env bash
# The tools of the Windows build under Wine, on the files the Linux build
# reads: devdb.exe makes a development database that the Linux build's
# batch command reports on; the Windows batch command writes the report of
# the same line and day as PDF, spreadsheet and archive, equal to the Linux
# build's (the moment of issue aside); devdb.exe's SQL answers as Linux's.
#   tools_on_wine.sh WINDOWS_BUILD QT_WINDOWS LINUX_BUILD
set -euo pipefail
BUILD=$(cd "${1:?usage: tools_on_wine.sh WINDOWS_BUILD QT_WINDOWS LINUX_BUILD}" && pwd)
QT_WINDOWS=$2
LINUX_BUILD=$(cd "$3" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tools_on_wine.XXXXXX")
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
cleanup() {
  local status=$?
  wineserver -k 2>/dev/null || true
  [ "$status" -eq 0 ] && rm -rf "$WORK" || echo "Work folder kept: $WORK"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_ready
# No display: the batch command needs none, as on Linux.
unset DISPLAY
win() { LANG=pt_BR.UTF-8 wine "$@" 2>&1 | tr -d '\r'; }

created=$(win "$BUILD/devdb/devdb.exe" create "$(windows_path "$WORK/plant.db")" \
  --settings "$(windows_path "$WORK/MapeamentoMiudos.ini")" --days 3 --last-day 2026-12-10)
password=$(echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p')
[ -n "$password" ] || fail "devdb.exe printed no password: $created"
# Wine keeps no access list: the file has Wine's mode, made private here.
chmod 600 "$WORK/MapeamentoMiudos.ini"

report() { # linux|windows EXTENSION
  local out="$WORK/$1.$2"
  if [ "$1" = linux ]; then
    echo "$password" | MAPEAMENTO_MIUDOS_SETTINGS="$WORK/MapeamentoMiudos.ini" \
      QT_QPA_PLATFORM=offscreen LANG=pt_BR.UTF-8 "$LINUX_BUILD/host/relatorio_pdf" \
      --database "$WORK/plant.db" --user DEMO --company 1 --line 2 --date 09/12/2026 \
      --output "$out" >"$WORK/$1-$2.log" 2>&1
  else
    echo "$password" | MAPEAMENTO_MIUDOS_SETTINGS=$(windows_path "$WORK/MapeamentoMiudos.ini") \
      LANG=pt_BR.UTF-8 wine "$BUILD/host/relatorio_pdf.exe" \
      --database "$(windows_path "$WORK/plant.db")" --user DEMO --company 1 --line 2 \
      --date 09/12/2026 --output "$(windows_path "$out")" >"$WORK/$1-$2.log" 2>&1
  fi || fail "the $1 batch command failed for .$2: $(tr -d '\r' <"$WORK/$1-$2.log")"
  [ -s "$out" ] || fail "the $1 batch command wrote no .$2"
}
for kind in pdf xlsx raf; do
  report linux "$kind"
  report windows "$kind"
done

text() { pdftotext -layout "$1" - | grep -Ev '[0-9]{2}:[0-9]{2}' | sed 's/[[:space:]]*$//'; }
diff -u <(text "$WORK/linux.pdf") <(text "$WORK/windows.pdf") || fail "the PDFs differ"
qpdf --check "$WORK/windows.pdf" >/dev/null || fail "qpdf finds the Windows PDF damaged"
cells() {
  /usr/bin/python3 -c '
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    print(" ".join(repr(c.value) for c in row if c.value is not None and ":" not in str(c.value)))' "$1"
}
diff -u <(cells "$WORK/linux.xlsx") <(cells "$WORK/windows.xlsx") || fail "the spreadsheets differ"
# The Linux archive viewer reads the Windows archive whole before it says
# there is no display to show it on (no platform asked for, or it would
# show the window offscreen and wait for it to close).
view=$(env -u QT_QPA_PLATFORM timeout 60 "$LINUX_BUILD/host/relatorio_view" "$WORK/windows.raf" \
  2>&1 || true)
echo "$view" | grep -q 'não há tela' || fail "the archive viewer refused the Windows archive: $view"

query="SELECT 1.5 * 3 AS A, 10 / 4 AS B, 0.1 + 0.2 AS C, SUM(PESO) AS D FROM VELKO_PCP.LOTE_ENTRADA"
printf '%s\n' "$password" >"$WORK/password"
chmod 600 "$WORK/password"
linux=$("$LINUX_BUILD/devdb/devdb" sql "$WORK/plant.db" --user DEMO --password-file "$WORK/password" \
  --settings "$WORK/MapeamentoMiudos.ini" "$query")
windows=$(win "$BUILD/devdb/devdb.exe" sql "$(windows_path "$WORK/plant.db")" --user DEMO \
  --password-file "$(windows_path "$WORK/password")" \
  --settings "$(windows_path "$WORK/MapeamentoMiudos.ini")" "$query")
[ "$linux" = "$windows" ] || fail "devdb's SQL answers differ: Linux $linux, Windows $windows"
echo "PASS: devdb.exe, and the batch command's PDF, spreadsheet and archive, as on Linux"
