#!/usr/bin/env bash
# Fails, showing where, when clang-tidy finds one of the checks named in
# .clang-tidy in the program's code (tests, benchmarks and fuzz targets are
# not checked). Needs a build folder with compile_commands.json, BUILD (the
# default: build). Takes some minutes: the checks compile every file again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy is not installed (apt-get install clang-tidy)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure the build first" >&2
  exit 1
fi
folders="base|parser|layout|tables|forms|images|platform|viewer|app|skinform|tools"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The files are a pattern over the build's compile commands. The runner
# prints each file's command line and colours its findings: only the
# findings are shown.
"$tidy" -p "$build" -j "$(nproc)" -quiet "^$PWD/($folders)/.*\.cpp\$" >"$log" 2>&1 || true
if sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error): " | sort -u | grep .; then
  echo "clang-tidy found the above (checks in .clang-tidy)" >&2
  exit 1
fi
checked=$(grep -c "^.*clang-tidy" "$log" || true)
echo "clang-tidy: $checked files clean"
