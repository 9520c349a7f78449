#!/bin/bash
# Runs the report engine's benchmark and its peers on the same rows, one
# process per measurement, and prints wall time and peak memory of each.
#   bash bench/peers/run.sh BUILD_DIR [ROWS...]
# Needs python3-reportlab and wkhtmltopdf (Debian packages); a peer that is
# missing is skipped.
set -u
build=${1:?build directory}
shift
counts=("${@:-1000 10000 100000}")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's interpreter, where python3-reportlab is installed.
python=${PYTHON:-/usr/bin/python3}
engine=$(find "$build" -name bench_report -type f -perm -u+x | head -n 1)
[ -n "$engine" ] || { echo "bench_report not built in $build"; exit 1; }
out=$(mktemp -d)
measure() { # name rows command...
    local name=$1 rows=$2
    shift 2
    /usr/bin/time -f "%e %M" -o "$out/time" "$@" > /dev/null 2>&1 || { echo "$name $rows: failed"; return; }
    read -r seconds kb < "$out/time"
    printf '%-22s %7s rows: %8.2f s  %6.0f MB\n' "$name" "$rows" "$seconds" "$((kb / 1024))"
}
for rows in ${counts[@]}; do
    QT_QPA_PLATFORM=offscreen "$engine" "$rows" "$out/engine.pdf" 2>/dev/null
    measure "engine (whole run)" "$rows" env QT_QPA_PLATFORM=offscreen "$engine" "$rows" "$out/engine.pdf"
    if "$python" -c 'import reportlab' 2>/dev/null; then
        measure "reportlab canvas" "$rows" "$python" "$here/reportlab_canvas.py" "$rows" "$out/canvas.pdf"
        measure "reportlab platypus" "$rows" "$python" "$here/reportlab_platypus.py" "$rows" "$out/platypus.pdf"
    fi
    if command -v wkhtmltopdf > /dev/null; then
        measure "wkhtmltopdf" "$rows" env QT_QPA_PLATFORM=offscreen "$python" "$here/wkhtmltopdf_table.py" "$rows" "$out/wk.pdf"
    fi
done
rm -rf "$out"
