# Shared by the scripts that drive the report window on a real X server as
# a user at a plant does, the Linux host's and the Windows build's under
# Wine: the plant's database, the batch command's report to compare with,
# input to windows, and the session's steps (choose a line, type a day, pick
# every destination, preview, last page, print to a PDF file, close).
# The caller defines fail() and sets WORK, LINE_ID, LINE_TEXT, DAY_TYPED and
# DAY_SHOWN; SETTLE is the pause after each input (0.3 s unless set), and an
# on_shot NAME function, when defined, looks at each screenshot as it is
# taken.

SETTLE=${SETTLE:-0.3}

# --- The plant: a fresh development database with a fixed calendar, made
# by DEVDB; sets password, and destinations (the active ones, the picker's).
make_plant() { # DEVDB
  created=$("$1" create "$WORK/plant.db" --settings "$WORK/MapeamentoMiudos.ini" \
    --days 3 --last-day 2026-12-10 --lots-per-day 900)
  password=$(echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p')
  [ -n "$password" ] || fail "devdb printed no password for DEMO: $created"
  destinations=$("$1" sql "$WORK/plant.db" --user DEMO --password "$password" \
    --settings "$WORK/MapeamentoMiudos.ini" --company 1 \
    "select sigla from velko_pec.destino_abate where tipo_destino = 'D' and ativo = 1 order by sigla" |
    tail -n +2 | paste -sd, -)
}

# What the same report looks like from the batch command: expected.pdf.
batch_report() { # RELATORIO_PDF LANG
  echo "$password" | MAPEAMENTO_MIUDOS_SETTINGS="$WORK/MapeamentoMiudos.ini" \
    QT_QPA_PLATFORM=offscreen LANG="$2" "$1" --database "$WORK/plant.db" --user DEMO \
    --company 1 --line "$LINE_ID" --date "$DAY_SHOWN" --destinations "$destinations" \
    --output "$WORK/expected.pdf" >"$WORK/batch.log" 2>&1 ||
    fail "relatorio_pdf: $(cat "$WORK/batch.log")"
}

# --- Windows: ids, geometry of the client area, input, screenshots.
shown() { # TITLE-REGEX: the id of a visible window with that title, if there is one
  xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 | grep .
}
window() { # TITLE-REGEX [SECONDS]: waits for a visible window with that title, gives its id
  await "${2:-30}" "" shown "$1"
}
hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
gone() { # ID [SECONDS]: waits until the window is no longer shown
  await "${2:-30}" "" hidden "$1"
}
geometry() { # ID: sets X Y W H of the client area on the screen
  local info
  info=$(xwininfo -id "$1")
  X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  W=$(echo "$info" | sed -n 's/.*Width: *//p')
  H=$(echo "$info" | sed -n 's/.*Height: *//p')
}
click() { # X Y on the screen
  xdotool mousemove --sync "$1" "$2" click 1
  sleep "$SETTLE"
}
keys() { xdotool key --delay 80 "$@" && sleep "$SETTLE"; }
shoot() { # NAME: the whole screen, looked at by on_shot when there is one
  import -window root "$WORK/$1.png"
  if declare -F on_shot >/dev/null; then on_shot "$1"; fi
}

# --- The session's steps.
await_report_window() { # SECONDS: sets report
  report=$(window '^Mapeamento de Mi' "$1") || fail "the report window did not appear"
  xdotool windowactivate --sync "$report" 2>/dev/null || true
  sleep 1
  geometry "$report"
  echo "Report window $report at $X,$Y (${W}x$H)"
  shoot report
}

# The second production line, from the drop-down list; the slaughter day,
# typed over the date box's text; every destination, marked with the
# picker's picture button and confirmed.
fill_report_window() {
  click $((X + 300)) $((Y + 95))
  keys Down Return
  click $((X + 160)) $((Y + 120))
  keys ctrl+a
  xdotool type --delay 80 "$DAY_TYPED"
  keys Tab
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
}

# Preview (Alt+V, the button's access key), then its last page, with the
# mouse: sets preview.
preview_last_page() {
  keys alt+v
  preview=$(window '^Visualiza' 60) || fail "the preview window did not appear"
  sleep 3
  geometry "$preview"
  echo "Preview $preview at $X,$Y (${W}x$H)"
  shoot preview
  click $((X + 275)) $((Y + 34))
  sleep 1
  shoot preview_last
}

# Print to a file through the print dialog (no printer: the file is the
# way out), the file's name typed as the program sees it.
print_to_pdf() { # TYPED_PATH: of $WORK/printed.pdf
  click $((X + 97)) $((Y + 25))
  dialog=$(window '^Imprimir$' 30) || fail "the print dialog did not appear"
  sleep 0.5
  shoot print_dialog
  keys alt+r ctrl+a
  xdotool type --delay 20 "$1"
  keys Return
  gone "$dialog" 30 || fail "the print dialog did not close"
  await 30 "" test -s "$WORK/printed.pdf" || fail "no PDF was written"
}

# Close the preview (Esc) and the report window (Alt+S): the host, whose
# process is $host, ends, and cleanly.
close_and_end_host() {
  keys Escape
  gone "$preview" 30 || fail "Esc did not close the preview"
  xdotool windowactivate --sync "$report" 2>/dev/null || true
  keys alt+s
  ended() { ! kill -0 "$1" 2>/dev/null; }
  await 30 "" ended "$host" || fail "the host did not end after the report window closed"
  local status=0
  wait "$host" || status=$?
  host=""
  [ "$status" -eq 0 ] || fail "the host ended with status $status"
}

# The printed report: the user's choices, and the same text as the batch
# command's, the moment of issue aside; printed.txt and expected.txt stay.
text() { pdftotext -layout "$1" - | grep -Ev '[0-9]{2}:[0-9]{2}' | sed 's/[[:space:]]*$//'; }
compare_printed() { # MESSAGE-WHEN-THEY-DIFFER
  text "$WORK/printed.pdf" >"$WORK/printed.txt"
  text "$WORK/expected.pdf" >"$WORK/expected.txt"
  grep -q "Linha Produção: *$LINE_TEXT" "$WORK/printed.txt" || fail "the PDF does not name the line"
  grep -q "Data do Abate: *$DAY_SHOWN" "$WORK/printed.txt" || fail "the PDF does not show the day"
  diff -u "$WORK/expected.txt" "$WORK/printed.txt" || fail "$1"
}
