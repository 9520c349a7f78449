#!/usr/bin/env bash
# Makes the four Debian packages with CPack, checks their control data and
# contents with dpkg-deb, and judges them with lintian.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)

status=0
fail() { echo "FAIL: $*" >&2; status=1; }
deb() { ls "$work"/"$1"_*.deb 2>/dev/null | head -n 1; }
has_dependency() { # package, dependency
  dpkg-deb -f "$(deb "$1")" Depends | tr ',' '\n' | sed 's/^ *//' | grep -c "^$2\( \|$\)" >/dev/null ||
    fail "$1 does not depend on $2: $(dpkg-deb -f "$(deb "$1")" Depends)"
}
lacks_dependency() {
  ! dpkg-deb -f "$(deb "$1")" Depends | grep -c "$2" >/dev/null || fail "$1 depends on $2"
}
holds() { dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | grep -cx "$2" >/dev/null || fail "$1 lacks $2"; }
holds_no() { ! dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | grep -c "$2" >/dev/null || fail "$1 holds $2"; }
control() { dpkg-deb --ctrl-tarfile "$(deb "$1")" | tar -xOf - "./$2" 2>/dev/null; }

packages="libmapeamentomiudos1 libmapeamentomiudos-dev mapeamento-miudos mapeamento-miudos-devdb"
for p in $packages; do
  [ -n "$(deb $p)" ] || { echo "FAIL: no package $p in $(ls "$work")" >&2; exit 1; }
  dpkg-deb -I "$(deb $p)"
  dpkg-deb -c "$(deb $p)"
done

lib=./usr/lib/x86_64-linux-gnu
runtime=libmapeamentomiudos1
for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 fonts-liberation2 \
         qt6-translations-l10n libxlsxwriter4 libdeflate0; do
  has_dependency $runtime $d
done
lacks_dependency $runtime libsqlite3
lacks_dependency $runtime libsodium
holds $runtime "$lib/libMapeamentoMiudos.so.1.0.0.0"
holds $runtime "$lib/libMapeamentoMiudos.so.1"
holds $runtime ./usr/share/mapeamento-miudos/MapeamentoMiudos.ini
holds_no $runtime 'tst_\|bench\|devdb\|sqldrivers\|\.h$\|/bin/'
dpkg-deb -f "$(deb $runtime)" Section | grep -cx libs >/dev/null || fail "$runtime is not in section libs"
# Hosts built against this version take any later one; the linker cache
# follows through dpkg's trigger, not through scripts calling ldconfig.
control $runtime shlibs | grep -cx "libMapeamentoMiudos 1 $runtime (>= 1.0.0)" >/dev/null ||
  fail "$runtime's shlibs: $(control $runtime shlibs)"
control $runtime triggers | grep -cx "activate-noawait ldconfig" >/dev/null || fail "$runtime has no ldconfig trigger"
! control $runtime postinst | grep -c ldconfig >/dev/null || fail "$runtime's postinst calls ldconfig"

dev=libmapeamentomiudos-dev
has_dependency $dev "$runtime (= 1.0.0)"
holds $dev ./usr/include/MapeamentoMiudos.h
holds $dev "$lib/libMapeamentoMiudos.so"
holds $dev "$lib/cmake/MapeamentoMiudos/MapeamentoMiudosConfig.cmake"
holds $dev "$lib/cmake/MapeamentoMiudos/MapeamentoMiudosConfigVersion.cmake"
holds_no $dev 'tst_\|bench\|libMapeamentoMiudos.so.1'

# What a production site installs: no development driver, SQLite or libsodium.
tools=mapeamento-miudos
has_dependency $tools "$runtime (= 1.0.0)"
lacks_dependency $tools libsqlite3
lacks_dependency $tools libsodium
for program in mapeamento-miudos-host mapeamento-miudos-relatorio mapeamento-miudos-view; do
  holds $tools ./usr/bin/$program
  holds $tools ./usr/share/man/man1/$program.1.gz
done
holds_no $tools 'devdb\|sqldrivers\|relatorio_pdf\|relatorio_view\|/bin/host$'

devdb=mapeamento-miudos-devdb
has_dependency $devdb libsqlite3-0
has_dependency $devdb libsodium23
holds $devdb ./usr/bin/mapeamento-miudos-devdb
holds $devdb ./usr/share/man/man1/mapeamento-miudos-devdb.1.gz
holds $devdb "$lib/qt6/plugins/sqldrivers/libqsqloradev.so"
holds_no $devdb 'tst_\|bench\|/bin/devdb$\|mapeamento-miudos-host\|relatorio'

for p in $packages; do
  holds $p ./usr/share/doc/$p/copyright
  holds $p ./usr/share/doc/$p/changelog.gz
  if dpkg-deb -f "$(deb $p)" Maintainer | grep -c '@localhost' >/dev/null; then
    fail "$p's maintainer is on localhost"
  fi
done

# What a Debian maintainer would not accept: lintian's errors and warnings
# (its information tags, such as a library without a symbols file, stay).
if ! lintian --fail-on error,warning "$work"/*.deb >"$work/lintian.txt" 2>&1; then
  cat "$work/lintian.txt" >&2
  fail "lintian"
fi
exit $status
