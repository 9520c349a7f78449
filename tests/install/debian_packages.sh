#!/usr/bin/env bash
# Makes the three Debian packages with CPack and checks their control data
# and contents with dpkg-deb.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)

status=0
fail() { echo "FAIL: $*" >&2; status=1; }
deb() { ls "$work"/"$1"_*.deb 2>/dev/null | head -n 1; }
has_dependency() { # package, dependency
  dpkg-deb -f "$(deb "$1")" Depends | tr ',' '\n' | sed 's/^ *//' | grep -q "^$2\( \|$\)" ||
    fail "$1 does not depend on $2: $(dpkg-deb -f "$(deb "$1")" Depends)"
}
lacks_dependency() {
  ! dpkg-deb -f "$(deb "$1")" Depends | grep -q "$2" || fail "$1 depends on $2"
}
holds() { dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | grep -qx "$2" || fail "$1 lacks $2"; }
holds_no() { ! dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | grep -q "$2" || fail "$1 holds $2"; }

for p in libmapeamentomiudos1 libmapeamentomiudos-dev mapeamento-miudos-devdb; do
  [ -n "$(deb $p)" ] || { echo "FAIL: no package $p in $(ls "$work")" >&2; exit 1; }
  dpkg-deb -I "$(deb $p)"
  dpkg-deb -c "$(deb $p)"
done

lib=./usr/lib/x86_64-linux-gnu
runtime=libmapeamentomiudos1
for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 fonts-liberation2 \
         qt6-translations-l10n; do
  has_dependency $runtime $d
done
lacks_dependency $runtime libsqlite3
lacks_dependency $runtime libsodium
holds $runtime "$lib/libMapeamentoMiudos.so.1.0.0.0"
holds $runtime "$lib/libMapeamentoMiudos.so.1"
holds $runtime ./usr/share/doc/libmapeamentomiudos1/examples/MapeamentoMiudos.ini
holds_no $runtime 'tst_\|bench\|devdb\|sqldrivers\|\.h$\|/bin/'
dpkg-deb -f "$(deb $runtime)" Section | grep -qx libs || fail "$runtime is not in section libs"

dev=libmapeamentomiudos-dev
has_dependency $dev "$runtime (= 1.0.0)"
holds $dev ./usr/include/MapeamentoMiudos.h
holds $dev "$lib/libMapeamentoMiudos.so"
holds $dev "$lib/cmake/MapeamentoMiudos/MapeamentoMiudosConfig.cmake"
holds $dev "$lib/cmake/MapeamentoMiudos/MapeamentoMiudosConfigVersion.cmake"
holds_no $dev 'tst_\|bench\|libMapeamentoMiudos.so.1'

devdb=mapeamento-miudos-devdb
has_dependency $devdb "$runtime (= 1.0.0)"
has_dependency $devdb libsqlite3-0
has_dependency $devdb libsodium23
for f in ./usr/bin/devdb ./usr/bin/relatorio_pdf ./usr/bin/mapeamento-miudos-host \
         "$lib/qt6/plugins/sqldrivers/libqsqloradev.so"; do
  holds $devdb "$f"
done
holds_no $devdb 'tst_\|bench\|/bin/host$'
exit $status
