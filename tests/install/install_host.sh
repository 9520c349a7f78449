#!/usr/bin/env bash
# Installs the build into a staging prefix, builds a small host against the
# installed header and library through find_package, and runs it on a
# development database made by the installed devdb, and runs the installed
# batch command as cron would. The installed programs
# and the host find the installed driver plugin only through QT_PLUGIN_PATH,
# as with any prefix that is not Qt's own.
set -euo pipefail
build=$1
sources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage

cmake --install "$build" --prefix "$stage" >/dev/null
plugin=$(find "$stage" -name libqsqloradev.so)
[ -n "$plugin" ] || { echo "FAIL: no driver plugin installed" >&2; exit 1; }
export QT_PLUGIN_PATH=$(dirname "$(dirname "$plugin")")
[ -f "$stage/include/MapeamentoMiudos.h" ] || { echo "FAIL: no public header" >&2; exit 1; }

mkdir "$work/src"
cp "$sources/main.cpp" "$work/src/main.cpp"
cp "$sources/project.cmake" "$work/src/CMakeLists.txt"
cmake -S "$work/src" -B "$work/bin" -G Ninja -DCMAKE_PREFIX_PATH="$stage" >/dev/null
cmake --build "$work/bin" >/dev/null
# Linked against the staged library, not the build tree's (grep -c reads all
# of ldd's output: with -q, an early exit could fail the pipe on SIGPIPE).
ldd "$work/bin/tinyhost" | grep -c "$stage/.*libMapeamentoMiudos.so.1" >/dev/null ||
  { echo "FAIL: tinyhost does not use the staged library:" >&2; ldd "$work/bin/tinyhost" >&2; exit 1; }

"$stage/bin/mapeamento-miudos-devdb" create "$work/plant.db" --settings "$work/MapeamentoMiudos.ini" \
    --days 2 --lots-per-day 20 > "$work/created"
password=$(sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p' "$work/created")
export MAPEAMENTO_MIUDOS_SETTINGS=$work/MapeamentoMiudos.ini

# The installed preflight check finds the installed library and driver.
"$stage/bin/mapeamento-miudos-host" --check
"$work/bin/tinyhost" "$work/plant.db" DEMO "$password"

# A scheduled job: cron's bare environment, no locale, no home, no display.
(umask 077; printf '%s\n' "$password" > "$work/password")
job_err=$(env -i PATH=/usr/bin:/bin LANG=C QT_PLUGIN_PATH="$QT_PLUGIN_PATH" \
  MAPEAMENTO_MIUDOS_SETTINGS="$MAPEAMENTO_MIUDOS_SETTINGS" \
  "$stage/bin/mapeamento-miudos-relatorio" --database "$work/plant.db" --user DEMO \
  --password-file "$work/password" --output "$work/job.pdf" 2>&1 >/dev/null) ||
  { echo "FAIL: the scheduled job failed: $job_err" >&2; exit 1; }
[ -z "$job_err" ] || { echo "FAIL: the scheduled job wrote to standard error: $job_err" >&2; exit 1; }
[ -s "$work/job.pdf" ] || { echo "FAIL: the scheduled job wrote no PDF" >&2; exit 1; }
