#!/usr/bin/env bash
# What the plant's host sees of the DLL before it calls it: exactly the four
# exports, undecorated; a version resource with FileVersion and
# ProductVersion 1.0.0.0 and the string "Patch" = "1"; and imports from
# nothing but Windows' own DLLs, Qt's, MinGW's runtime and the module's own
# (whose libraries are linked in).
#   exports_and_version.sh DLL
set -euo pipefail
dll=${1:?usage: exports_and_version.sh DLL}
fail() { echo "FAIL: $*" >&2; exit 1; }

dump=$(i686-w64-mingw32-objdump -p "$dll")
grep -q "file format pei-i386" <<<"$dump" || fail "$dll is not a 32-bit DLL"
exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\t\[ *[0-9]*\] //p' | sort)
expected=$(printf '%s\n' DBSyncXE Ex_F_RMapeamentoMiudos LibExit SetEmpresa)
[ "$exports" = "$expected" ] || fail "the exports are not the four, undecorated: $(echo $exports)"
echo "exports: $(echo $exports)"

imports=$(echo "$dump" | sed -n 's/^\tDLL Name: //p' | sort -u)
allowed='^(Qt6(Core|Gui|Widgets|PrintSupport|Sql)\.dll|libgcc_s_dw2-1\.dll|libstdc\+\+-6\.dll|libwinpthread-1\.dll|libssp-0\.dll|(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|OLEAUT32|msvcrt|WINSPOOL\.DRV|COMDLG32|UxTheme|dwmapi|CRYPT32|bcrypt|WS2_32)(\.dll)?)$'
while read -r name; do
  [ -z "$name" ] && continue
  echo "$name" | grep -Eiq "$allowed" || fail "$dll imports $name"
done <<<"$imports"
echo "imports: $(echo $imports)"

# The version resource, read as Windows' own VerQueryValue would (pefile).
/usr/bin/python3 - "$dll" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1])
fixed = pe.VS_FIXEDFILEINFO[0]
def version(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff)
file_version = version(fixed.FileVersionMS, fixed.FileVersionLS)
product_version = version(fixed.ProductVersionMS, fixed.ProductVersionLS)
strings = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
problems = []
if file_version != "1.0.0.0":
    problems.append("FileVersion %s" % file_version)
if product_version != "1.0.0.0":
    problems.append("ProductVersion %s" % product_version)
for key, want in (("FileVersion", "1.0.0.0"), ("ProductVersion", "1.0.0.0"), ("Patch", "1")):
    if strings.get(key) != want:
        problems.append('"%s" = %r' % (key, strings.get(key)))
if problems:
    sys.exit("FAIL: the version resource says " + ", ".join(problems))
print("version: FileVersion %s, ProductVersion %s, Patch %s (%s)"
      % (file_version, product_version, strings["Patch"], strings.get("FileDescription")))
PY
