#!/usr/bin/env bash
# Lays out each page of this folder with the deterministic test font and
# compares its dump with the expected one beside it (PAGE.dump), showing
# the difference. With --update it writes the dumps instead: run it so
# after an intended change of layout, and review the diff of the dumps.
#
#   tests/dumps/compare.sh [--update] HTMLRENDER
#
# A page's first line may give more htmlrender options, as in
# <!-- htmlrender --width 200 -->. Picture paths in the dumps name this
# folder as <pages>, wherever the tree is.
set -uo pipefail
update=0
[[ ${1:-} == --update ]] && { update=1; shift; }
[[ $# -eq 1 ]] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
tool=$1
cd "$(dirname "$0")"
# This folder as the dumps write it: below its mount point, each
# backslash doubled.
mount=$(stat -c %m .)
folder=${PWD#"$mount"}
export DUMP_FOLDER=${folder#/}
failed=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for page in *.htm; do
  expected=${page%.htm}.dump
  options=()
  first=$(head -n 1 "$page")
  [[ $first =~ ^\<!--\ htmlrender\ (.*)\ --\>$ ]] && read -ra options <<<"${BASH_REMATCH[1]}"
  actual=$("$tool" --dump --font TestFont --pre-font TestFont "${options[@]}" "$page" 2>"$errors")
  status=$?
  actual=$(perl -pe 'BEGIN { ($f = $ENV{DUMP_FOLDER}) =~ s{/}{\\\\}g }
                     s/[A-Z]:\\\\\Q$f\E\\\\/<pages>\\\\/g' <<<"$actual")
  if [[ $status -ne 0 ]]; then
    echo "$page: htmlrender failed (status $status): $(cat "$errors")"
    failed=1
  elif [[ $update -eq 1 ]]; then
    printf '%s\n' "$actual" >"$expected"
  elif ! diff -u --label "$expected" --label "$page, laid out now" "$expected" - <<<"$actual"; then
    failed=1
  fi
done
exit $failed
