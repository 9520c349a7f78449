#!/usr/bin/env bash
# The layers as the build lists them: a folder of the module includes headers
# of its own and of the folders listed before it in MODULE_FOLDERS (the root
# CMakeLists.txt), never of one listed after it, nor of tests/ or bench/.
# The links alone would not tell: every header is reachable from the source
# root.
#   check_layers.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: check_layers.sh SOURCE_DIR}"

mapfile -t folders < <(sed -n '/^set(MODULE_FOLDERS$/,/^)$/p' CMakeLists.txt | sed '1d;$d' |
                       sed 's/#.*//; s/^ *//; s/ *$//' | grep -v '^$')
[ ${#folders[@]} -gt 0 ] || { echo "no MODULE_FOLDERS list in CMakeLists.txt" >&2; exit 1; }
declare -A rank
for i in "${!folders[@]}"; do rank[${folders[$i]}]=$i; done

# The module folder that holds a path: the longest listed folder it is in.
owner() {
  local path=$1 best=""
  for f in "${folders[@]}"; do
    case "$path" in "$f"/*) [ ${#f} -gt ${#best} ] && best=$f ;; esac
  done
  printf '%s' "$best"
}

faults=0
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    # A file of a listed subfolder (platform/report under platform) is checked there.
    [ "$(owner "$file")" = "$folder" ] || continue
    while IFS=: read -r line header; do
      case "$header" in
        ./* | ../*) header=$(realpath -m --relative-to=. "$(dirname "$file")/$header") ;;
        */*) ;;
        *) continue ;; # beside the file
      esac
      case "$header" in
        tests/* | bench/*) used=$header ;;
        *) used=$(owner "$header") ;;
      esac
      if [ -z "$used" ]; then
        continue # a system or library header written with a folder (QtCore/...)
      fi
      if [ -z "${rank[$used]+x}" ] || [ "${rank[$used]}" -gt "${rank[$folder]}" ]; then
        echo "$file:$line: includes \"$header\", of a layer above $folder" >&2
        faults=$((faults + 1))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
             sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
done
if [ "$faults" -gt 0 ]; then
  echo "$faults include(s) against the layers: a folder uses only those listed before it in" \
       "MODULE_FOLDERS (CMakeLists.txt)" >&2
  exit 1
fi

# What the systems do differently lives in platform/, a file per system:
# above it no code asks which system it is on (the public header, which
# says the Windows conventions to hosts, aside).
asking=$(for folder in "${folders[@]}"; do
           case "$folder" in platform/*) continue ;; esac
           [ -d "$folder" ] && grep -rnE '\b(_WIN32|WIN32|Q_OS_[A-Z0-9]+|__linux__|__unix__|__APPLE__)\b' \
             --include='*.cpp' --include='*.h' "$folder"
         done | grep -v '^plugin/MapeamentoMiudos\.h:' || true)
if [ -n "$asking" ]; then
  echo "$asking" >&2
  echo "code above platform/ asks which system it runs on: put the difference in a" \
       "*Posix.cpp / *Windows.cpp pair under platform/" >&2
  exit 1
fi
echo "layers kept: ${folders[*]}"
