#!/usr/bin/env bash
# The module's windows on a real X server under a window manager, on each
# desktop a plant may have: the widget styles Fusion, Adwaita and
# Adwaita-Dark, a light and a dark colour scheme, scale factors 1 to 2. The
# window check (tst_AnyDesktop: every text whole and readable in the report
# window, the picker, the preview, the find window and the print dialog) runs
# once per desktop on that display.
#
# usage: windows_on_x.sh TEST_PROGRAM
# E2E_KEEP=1 keeps the work folder with each desktop's output.
set -euo pipefail

PROGRAM=$(realpath "${1:?usage: windows_on_x.sh TEST_PROGRAM}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/windows_on_x.XXXXXX")
xvfb="" openbox=""

# stop, await and start_x.
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup() {
  local status=$?
  trap - EXIT TERM INT
  stop "$openbox"
  stop "$xvfb"
  if [ -n "${E2E_KEEP:-}" ] || [ "$status" -ne 0 ]; then
    echo "Work folder kept: $WORK"
  else
    rm -rf "$WORK"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null ||
    fail "no X server can start here: $tool is missing (scripts/packages.sh installs it)"
done
# At scale factor 2 a 2560x1600 screen is a 1280x800 desktop, as on a
# plant's large monitor.
start_x 2560x1600

failed=0
for style in Fusion Adwaita Adwaita-Dark; do
  for scheme in light dark; do
    for scale in 1 1.25 1.5 2; do
      desktop="$style, $scheme scheme, scale factor $scale"
      out="$WORK/$style-$scheme-$scale.txt"
      if DESKTOP_STYLE=$style DESKTOP_SCHEME=$scheme QT_SCALE_FACTOR=$scale \
        QT_QPA_PLATFORM=xcb "$PROGRAM" >"$out" 2>&1; then
        echo "ok: $desktop"
      else
        echo "FAIL: $desktop"
        grep -E '^(FAIL|   Loc)|cut|:1$|:1\)' "$out" | sed 's/^/  /' || tail -n 20 "$out"
        failed=$((failed + 1))
      fi
    done
  done
done
[ "$failed" -eq 0 ] || fail "$failed of 24 desktops show a text cut or unreadable"

# A laptop at scale factor 2 is a 683x384 desktop: the picker must still lie
# whole on it, its mark buttons in sight.
stop "$openbox"
stop "$xvfb"
start_x 1366x768
if ! DESKTOP_STYLE=Fusion QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=xcb "$PROGRAM" destinationPicker \
  >"$WORK/laptop.txt" 2>&1; then
  grep -E '^FAIL|off the' "$WORK/laptop.txt" || tail -n 20 "$WORK/laptop.txt"
  fail "the picker on a 1366x768 screen at scale factor 2"
fi
echo "ok: the picker on a 1366x768 screen at scale factor 2"
