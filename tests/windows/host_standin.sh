#!/usr/bin/env bash
# The DLL in the stand-in of the plant's Windows host (host/WindowsHost.cpp),
# under Wine on a real X display: a wrong password reaches the host as the
# module's structured exception with the database's ORA-01017 text and the
# host goes on; a modal opening with garbage above the flag's byte opens the
# report window and returns when it is closed; two modeless openings live
# under the host's own message loop; LibExit with windows open, then
# FreeLibrary; the host ends with 0. Then the clock warning of a server set
# five hours apart.
#   host_standin.sh WINDOWS_BUILD QT_WINDOWS LINUX_DEVDB
set -euo pipefail
BUILD=$(cd "${1:?usage: host_standin.sh WINDOWS_BUILD QT_WINDOWS LINUX_DEVDB}" && pwd)
QT_WINDOWS=$2
DEVDB=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/host_standin.XXXXXX")
xvfb="" openbox=""
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
cleanup() {
  local status=$?
  wineserver -k 2>/dev/null || true
  stop "$openbox"
  stop "$xvfb"
  [ "$status" -eq 0 ] && rm -rf "$WORK" || echo "Work folder kept: $WORK"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/host.log" ] && { echo "--- host output" >&2; cat "$WORK/host.log" >&2; }
  exit 1
}
start_x
wine_ready

created=$("$DEVDB" create "$WORK/plant.db" --settings "$WORK/MapeamentoMiudos.ini" --days 2)
password=$(echo "$created" | sed -n 's/^Usuário DEMO, senha \([^ ]*\).*/\1/p')
[ -n "$password" ] || fail "devdb printed no password: $created"
export MAPEAMENTO_MIUDOS_SETTINGS
MAPEAMENTO_MIUDOS_SETTINGS=$(windows_path "$WORK/MapeamentoMiudos.ini")
connection() { # FILE PASSWORD: a connection text in the system's code page, CR LF
  printf 'SERVER NAME=%s\r\nUSER NAME=DEMO\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
    "$(windows_path "$WORK/plant.db")" "$2" >"$1"
}
connection "$WORK/right.txt" "$password"
connection "$WORK/wrong.txt" "not-the-password"
dll=$(windows_path "$BUILD/plugin/MapeamentoMiudos.dll")
host() { # STEP...: the stand-in's output into host.log; its status
  local status=0
  timeout 120 wine "$BUILD/host/windows_host.exe" "$dll" "$@" >"$WORK/host.log" 2>&1 || status=$?
  tr -d '\r' <"$WORK/host.log" >"$WORK/host.txt"
  return "$status"
}
expect() { # LINE-REGEX
  grep -Eq "$1" "$WORK/host.txt" || fail "the host did not say: $1"
}

host "dbsync=$(windows_path "$WORK/wrong.txt")" "dbsync=$(windows_path "$WORK/right.txt")" \
  company=1 close=3000 open=2 close=0 open=0 open=0 loop=3000 libexit free ||
  fail "the host ended with status $?"
cat "$WORK/host.txt"
expect '^DBSyncXE: exceção do módulo: ORA-01017: invalid username/password; logon denied$'
expect '^DBSyncXE: ok$'
expect '^SetEmpresa: ok$'
expect '^  janelas durante a chamada: "Mapeamento de Miúdos"; fechadas pelo hospedeiro$'
expect '^Ex_F_RMapeamentoMiudos\(modal=2\): ok$'
[ "$(grep -c '^Ex_F_RMapeamentoMiudos(modal=0): ok$' "$WORK/host.txt")" -eq 2 ] ||
  fail "the two modeless openings did not both return"
expect '^laço de mensagens do hospedeiro: janelas abertas: "Mapeamento de Miúdos", "Mapeamento de Miúdos"$'
expect '^LibExit: ok$'
expect '^FreeLibrary: ok$'

# The server's clock five hours ahead: the modal opening warns and shows no
# report window.
/usr/bin/python3 -c '
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("DELETE FROM \"ORADEV$CLOCK\"")
db.execute("INSERT INTO \"ORADEV$CLOCK\" VALUES (5 * 3600)")
db.commit()' "$WORK/plant.db"
host "dbsync=$(windows_path "$WORK/right.txt")" close=3000 open=1 libexit free ||
  fail "the host ended with status $?"
cat "$WORK/host.txt"
expect '^  janelas durante a chamada: "Aviso"; fechadas pelo hospedeiro$'
expect '^Ex_F_RMapeamentoMiudos\(modal=1\): ok$'
echo "PASS: the Windows host stand-in"
