#!/usr/bin/env bash
# The folders of the program are floors: each includes only from itself and the floors below it.
# Reads every #include "..." of the program's own folders, prints the folder graph, and fails on a
# circle, on an include of a floor above, and on kernel/ including anything outside itself or Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

floors=(kernel logic palettes core view render dialog shell packaging tools)   # bottom up
declare -A level
for i in "${!floors[@]}"; do level[${floors[$i]}]=$i; done

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
status=0
for folder in "${floors[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    if [[ $target == */* ]]; then to=${target%%/*}; else to=$folder; fi
    if [[ -z ${level[$to]+x} ]]; then
      echo "$file:$line: includes \"$target\", outside the program's folders"
      status=1
      continue
    fi
    echo "$folder $to" >>"$edges"
    if ((level[$to] > level[$folder])); then
      echo "$file:$line: $folder/ includes \"$target\" from $to/, a floor above"
      status=1
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done

# The kernel stands alone: no header of ours from elsewhere, none of Qt.
while IFS=: read -r file line text; do
  echo "$file:$line: the kernel includes a Qt header: $text"
  status=1
done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qt)' kernel/*.h kernel/*.cpp || true)

echo "Folder graph (floor: the floors it includes from):"
for folder in "${floors[@]}"; do
  below=$(awk -v f="$folder" '$1 == f && $2 != f { print $2 }' "$edges" | sort -u | tr '\n' ' ')
  printf '  %-10s %s\n' "$folder" "${below:-(nothing)}"
done

# A circle between folders, whatever the order above says.
if ! sort -u "$edges" | awk '$1 != $2' | tsort >/dev/null 2>&1; then
  echo "The folders include each other round a circle:"
  sort -u "$edges" | awk '$1 != $2' | tsort 2>&1 >/dev/null | sed 's/^/  /'
  status=1
fi

if ((status)); then
  echo "layering: FAILED"
else
  echo "layering: every folder includes only from itself and the floors below it"
fi
exit $status
