#!/bin/bash
# Runs the report engine's benchmark and its peers on the same rows, one
# process per measurement, and prints the processor time (user + system),
# the clock time and the peak memory of each. "engine (PDF only)" makes the
# same PDF as the peers and no more; its processor time is also given as a
# share of ReportLab's canvas.
#   bash bench/peers/run.sh BUILD_DIR [ROWS...]
# Needs python3-reportlab and wkhtmltopdf (Debian packages); a peer that is
# missing is skipped. PEERS="canvas" runs only the canvas beside the engine
# (platypus and wkhtmltopdf take minutes at 100,000 rows).
set -u
build=${1:?build directory}
shift
counts=("${@:-1000 10000 100000}")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's interpreter, where python3-reportlab is installed.
python=${PYTHON:-/usr/bin/python3}
engine=$(find "$build" -name bench_report -type f -perm -u+x | head -n 1)
[ -n "$engine" ] || { echo "bench_report not built in $build"; exit 1; }
peers=" ${PEERS:-canvas platypus wkhtmltopdf} "
out=$(mktemp -d)
cpu=0
measure() { # name rows command...
    local name=$1 rows=$2
    shift 2
    cpu=0
    /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$@" > /dev/null 2>&1 || { echo "$name $rows: failed"; return; }
    read -r seconds user system kb < "$out/time"
    cpu=$(echo "$user + $system" | bc)
    printf '%-22s %7s rows: processor %7.2f s, clock %7.2f s  %6.0f MB\n' "$name" "$rows" "$cpu" "$seconds" "$((kb / 1024))"
}
for rows in ${counts[@]}; do
    QT_QPA_PLATFORM=offscreen "$engine" "$rows" "$out/engine.pdf" 2>/dev/null
    measure "engine (whole run)" "$rows" env QT_QPA_PLATFORM=offscreen "$engine" "$rows" "$out/engine.pdf"
    measure "engine (PDF only)" "$rows" env QT_QPA_PLATFORM=offscreen "$engine" "$rows" "$out/engine.pdf" --pdf-only
    engine_cpu=$cpu
    if [[ $peers == *" canvas "* ]] && "$python" -c 'import reportlab' 2>/dev/null; then
        measure "reportlab canvas" "$rows" "$python" "$here/reportlab_canvas.py" "$rows" "$out/canvas.pdf"
        canvas_cpu=$cpu
        if [ "$canvas_cpu" != 0 ] && [ "$engine_cpu" != 0 ]; then
            printf '%-22s %7s rows: %.2f of the canvas'"'"'s processor time\n' "engine (PDF only)" "$rows" "$(echo "scale=4; $engine_cpu / $canvas_cpu" | bc)"
        fi
        [[ $peers == *" platypus "* ]] &&
            measure "reportlab platypus" "$rows" "$python" "$here/reportlab_platypus.py" "$rows" "$out/platypus.pdf"
    fi
    if [[ $peers == *" wkhtmltopdf "* ]] && command -v wkhtmltopdf > /dev/null; then
        measure "wkhtmltopdf" "$rows" env QT_QPA_PLATFORM=offscreen "$python" "$here/wkhtmltopdf_table.py" "$rows" "$out/wk.pdf"
    fi
done
rm -rf "$out"
