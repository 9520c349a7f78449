#!/bin/bash
# The batch command as a scheduled job runs it, from log-on to a finished PDF,
# beside ReportLab's canvas drawing the same rows: both in turn, one process a
# run, RUNS pairs per row count (default 9), in the same minutes. Prints each
# one's median processor time (user + system) and peak memory, and the median
# of the pairs' ratios, which holds when the machine's speed drifts.
#   bash bench/peers/batch_vs_canvas.sh BUILD_DIR [ROWS...]   (100 1000 10000)
# Needs python3-reportlab (Debian).
set -u
build=$(cd "${1:?build directory}" && pwd)
shift
counts=("${@:-100 1000 10000}")
runs=${RUNS:-9}
here=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-/usr/bin/python3}
"$python" -c 'import reportlab' 2>/dev/null || { echo "python3-reportlab is missing"; exit 1; }
builder="$build/bench/reports/bench_firstpage"
[ -x "$builder" ] || { echo "bench_firstpage not built in $build"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The databases' settings, as BenchDatabase.h writes them.
printf '[database]\nrole_password=Papel2026\n' > "$out/MapeamentoMiudos.ini"
chmod 600 "$out/MapeamentoMiudos.ini"
export MAPEAMENTO_MIUDOS_SETTINGS="$out/MapeamentoMiudos.ini" QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$out/runtime"
# This script's own arithmetic and printing with a decimal point; the
# report under the plant's language.
export LC_ALL=C
mkdir -m 700 "$out/runtime"

# measure FILE command...: appends "cpu_seconds peak_kb" of the finished
# process to FILE, from the kernel's accounting (to the microsecond; time(1)
# rounds to hundredths, too coarse at 100 rows).
measure() {
  local file=$1
  shift
  "$python" -c '
import resource, subprocess, sys
if subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
    sys.exit(1)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.6f %d" % (r.ru_utime + r.ru_stime, r.ru_maxrss))' "$@" >> "$file" ||
    { echo "failed: $*" >&2; return 1; }
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%7s  %-28s %-28s %s\n' rows "batch command: cpu, peak" "canvas: cpu, peak" "batch / canvas (cpu)"
for rows in "${counts[@]}"; do
  db="$out/bench-$rows.db"
  QT_QPA_PLATFORM=offscreen "$builder" --build "$db" "$rows" || { echo "$rows: no database"; continue; }
  batch=(env LC_ALL= LANG=pt_BR.UTF-8 "$build/host/relatorio_pdf" --database "$db" --user BENCH --password bench-2026
         --company 1 --line 10 --date 10/12/2026 --output "$out/batch.pdf")
  canvas=("$python" "$here/reportlab_canvas.py" "$rows" "$out/canvas.pdf")
  "${batch[@]}" >/dev/null 2>&1; "${canvas[@]}" >/dev/null 2>&1 # warm the caches
  : > "$out/a"; : > "$out/b"
  for ((i = 0; i < runs; ++i)); do
    measure "$out/a" "${batch[@]}" && measure "$out/b" "${canvas[@]}"
  done
  ratio=$(paste -d' ' "$out/a" "$out/b" | awk '{ printf "%.4f\n", $1 / $3 }' | median)
  printf '%7s  %8.3f s, %5.0f MB            %8.3f s, %5.0f MB            %s\n' "$rows" \
    "$(cut -d' ' -f1 "$out/a" | median)" "$(( $(cut -d' ' -f2 "$out/a" | median) / 1024 ))" \
    "$(cut -d' ' -f1 "$out/b" | median)" "$(( $(cut -d' ' -f2 "$out/b" | median) / 1024 ))" "$ratio"
done
