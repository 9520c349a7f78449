#!/usr/bin/env bash
# Every C++ file of the tree is as the project's .clang-format writes it
# (Debian 12's clang-format, version 14). Lists the files that are not and
# the command that mends them.
#   check_format.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: check_format.sh SOURCE_DIR}"
command -v clang-format >/dev/null || { echo "clang-format is missing (Debian package clang-format)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added, never what .gitignore leaves out.
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f") # a deleted file not yet staged is gone
done
# One run for all; each fault names its file ("f.cpp:3:1: error: code should be
# clang-formatted").
mapfile -t unclean < <(clang-format --dry-run -Werror "${existing[@]}" 2>&1 >/dev/null |
                       sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' |
                       sort -u)
if [ ${#unclean[@]} -gt 0 ]; then
  printf '%s\n' "${unclean[@]}" >&2
  echo "${#unclean[@]} file(s) not formatted: clang-format -i ${unclean[*]}" >&2
  exit 1
fi
echo "${#existing[@]} files formatted"
