#!/usr/bin/env bash
# Fails when a source folder includes a folder it may not: the engine's
# folders form a one-way graph, platform/ at the bottom and app/ at the top,
# with tables/ and forms/ side by side on layout/, neither including the
# other.
set -euo pipefail
cd "$(dirname "$0")/.."
engine="platform base images layout"
declare -A allowed=(
  [platform]="platform"
  [base]="platform base"
  [images]="platform base images"
  [layout]="$engine"
  [tables]="$engine tables"
  [forms]="$engine forms"
  [parser]="$engine tables forms parser"
  [viewer]="$engine tables forms parser viewer"
  [app]="$engine tables forms parser viewer skinform app"
  [skinform]="platform skinform"
)
status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    target=${line#*#include \"}
    target=${target%%/*}
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "layering: $line" >&2
      status=1
    fi
  done < <(grep -rHn '#include "[a-z]*/' "$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
