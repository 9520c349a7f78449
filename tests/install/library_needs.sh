#!/usr/bin/env bash
# The runtime library links neither SQLite nor libsodium: the development
# driver, which needs them, is a plugin of its own. Read from the dynamic
# section of both files.
set -euo pipefail
library=$1
plugin=$2

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

library_needs=$(needed "$library")
plugin_needs=$(needed "$plugin")
echo "$library needs:" $library_needs
status=0
for forbidden in libsqlite3 libsodium; do
  if grep -q "^$forbidden" <<<"$library_needs"; then
    echo "FAIL: the runtime library links $forbidden" >&2
    status=1
  fi
  # The same reading finds them where they belong.
  if ! grep -q "^$forbidden" <<<"$plugin_needs"; then
    echo "FAIL: $forbidden not found among the driver plugin's libraries: $plugin_needs" >&2
    status=1
  fi
done
# Exactly the four exports leave the library.
exports=$(nm -D --defined-only "$library" | awk '$2 == "T" { print $3 }' | sort | tr '\n' ' ')
if [ "$exports" != "DBSyncXE Ex_F_RMapeamentoMiudos LibExit SetEmpresa " ]; then
  echo "FAIL: the library exports: $exports" >&2
  status=1
fi
exit $status
