#!/usr/bin/env bash
# The host program on a real X server under a window manager, driven from
# outside its process with real input events, the way a user at a plant
# works: choose a line, type a date, pick every destination in the picker,
# preview, go to the last page, print to a PDF file through the print dialog
# and close everything. Checks what that user would see: the PDF's text, the
# pictures of the tool bars and of the picker's buttons, and a clean end of
# the host.
#
# usage: host_on_x.sh BUILD_DIR
# E2E_SECONDS bounds the whole run (default 300), E2E_LANG is the user's
# language (default pt_BR.UTF-8), E2E_KEEP=1 keeps the work folder with its
# screenshots.
set -euo pipefail

BUILD=$(cd "${1:?usage: host_on_x.sh BUILD_DIR}" && pwd)
LIMIT=${E2E_SECONDS:-300}
USER_LANG=${E2E_LANG:-pt_BR.UTF-8}
# A language the C library lacks would run as C without a word.
if [ "$USER_LANG" != C ] &&
   ! locale -a | grep -qixF "$(printf '%s' "$USER_LANG" | sed 's/UTF-8$/utf8/I')"; then
  echo "FAIL: the C library has no locale $USER_LANG (scripts/test.sh generates it)" >&2
  exit 1
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/host_on_x.XXXXXX")
LINE_ID=2
LINE_TEXT="2 - MIÚDOS - SALA 2"
DAY_TYPED=09122026
DAY_SHOWN=09/12/2026

xvfb="" openbox="" host="" watchdog=""

# stop, await and start_x; the plant, input to windows and the session's steps.
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/report_session.sh"

cleanup() {
  local status=$?
  trap - EXIT TERM INT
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

# A watchdog ends the run when a step hangs beyond its own timeout: it asks
# the script to stop, then takes the X server away from whatever still waits
# on it. It waits on a pipe nobody writes to, so that no child of its own
# outlives it holding the output open.
mkfifo "$WORK/never"
(
  exec 9<>"$WORK/never"
  read -r -t "$LIMIT" -u 9 && exit 0
  kill -TERM $$
  read -r -t 10 -u 9 && exit 0
  while read -r pid; do kill -9 "$pid"; done <"$WORK/pids"
  kill -9 $$
) >/dev/null 2>&1 &
watchdog=$!

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$WORK/failure.png" 2>/dev/null && echo "Screen at the failure: $WORK/failure.png" >&2
  fi
  if [ -f "$WORK/host.log" ]; then
    echo "--- host output" >&2
    cat "$WORK/host.log" >&2
  fi
  exit 1
}

for tool in Xvfb openbox xdotool xwininfo xprop import convert pdftotext; do
  command -v "$tool" >/dev/null ||
    fail "no X server can start here: $tool is missing (scripts/packages.sh installs it)"
done

start_x

# --- A fresh development database with a fixed calendar.
make_plant "$BUILD/devdb/devdb"
chmod 600 "$WORK/MapeamentoMiudos.ini"
export MAPEAMENTO_MIUDOS_SETTINGS="$WORK/MapeamentoMiudos.ini"
(umask 077 && printf 'SERVER NAME=%s\nUSER NAME=DEMO\nPASSWORD=%s\nDEFAULT COMPANY=1\n' \
  "$WORK/plant.db" "$password" >"$WORK/connection.txt")
[ -n "$destinations" ] || fail "the database has no active destination"
batch_report "$BUILD/host/relatorio_pdf" "$USER_LANG"

# Pixels of a region that differ from its most frequent colour: 0 when the
# region shows background only.
drawn() { # SHOT X Y W H
  convert "$WORK/$1.png" -crop "$4x$5+$2+$3" +repage -format %c histogram:info:- |
    awk '{ n = $1 + 0; t += n; if (n > m) m = n } END { print t - m }'
}
picture() { # SHOT NAME X Y W H: a picture must show in the region
  local n
  n=$(drawn "$1" "$3" "$4" "$5" "$6")
  convert "$WORK/$1.png" -crop "$5x$6+$3+$4" +repage "$WORK/$1-$2.png"
  [ "$n" -ge 20 ] || fail "$2 shows no picture ($n pixels drawn; see $WORK/$1-$2.png)"
  echo "  $2: picture shows ($n pixels)"
}

# What a user sees on the way: the pictures of the tool bars and of the
# picker's buttons, and a report window that stays on the screen.
on_shot() { # NAME
  case $1 in
  report)
    # Pictures above the captions of Visualiza, Imprime and Sair; the picker's glyph.
    picture report B_Visualiza $((X + 17)) $((Y + 2)) 41 17
    picture report B_Imprime $((X + 82)) $((Y + 2)) 41 17
    picture report B_Sair $((X + 155)) $((Y + 2)) 41 17
    picture report b_pesquisaDestino $((X + 206)) $((Y + 136)) 21 20
    # The window offers no minimise box: a minimise request from the window
    # manager leaves it on the screen (a hidden modal window would block the host).
    xdotool windowminimize "$report"
    sleep 1
    xwininfo -id "$report" | grep -q IsViewable || fail "the report window could be minimised"
    xprop -id "$report" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE &&
      fail "the window manager may maximise the report window"
    xdotool windowactivate --sync "$report" 2>/dev/null || true
    sleep 0.5
    geometry "$report"
    ;;
  picker)
    for b in 0 1 2; do
      picture picker "mark_button_$b" $((X + 3 + 28 * b + 3)) $((Y + H - 24)) 22 22
    done
    ;;
  preview)
    picture preview B_Sair $((X + 12)) $((Y + 8)) 41 21
    picture preview B_Imprime $((X + 77)) $((Y + 8)) 41 21
    for b in SpeedButton3:145 SpeedButton4:172 SpeedButton5:236 SpeedButton6:263; do
      picture preview "${b%%:*}" $((X + ${b##*:} + 2)) $((Y + 24)) 21 21
    done
    ;;
  esac
}

# --- The host, with its application made before it loads the library.
env QT_QPA_PLATFORM=xcb LANG="$USER_LANG" CUPS_SERVER=/nonexistent \
  "$BUILD/host/host" --connection-file "$WORK/connection.txt" >"$WORK/host.log" 2>&1 &
host=$!
echo "$host" >>"$WORK/pids"

await_report_window 60
fill_report_window
preview_last_page
print_to_pdf "$WORK/printed.pdf"
close_and_end_host

# --- The printed report: the user's choices and the same rows and totals
# as the batch command's, apart from the moment of issue.
compare_printed "the printed report differs from the batch command's"
grep -Eq '^ *Total +[0-9]' "$WORK/printed.txt" || fail "the PDF has no totals"
rows=$(grep -Ec '^ +[0-9]{5} ' "$WORK/printed.txt" || true)
echo "PDF: $(grep -E '^ *Total +[0-9]' "$WORK/printed.txt" | head -n 1 | tr -s ' '), $rows rows"
[ "$rows" -gt 0 ] || fail "the PDF holds no product rows"
grep -q . "$WORK/host.log" && {
  echo "--- host output"
  cat "$WORK/host.log"
}
echo "PASS"
