#!/bin/sh
# The launcher through the desktop's accessibility bus, as a screen reader
# sees it: a virtual X display, a session bus of its own with the AT-SPI
# bus and registry it starts, and atspi_tree.py reading the tree and
# following a link through its action.
#   launcher_atspi.sh LAUNCHER DEMO WORKDIR
set -u
launcher="$1"
demo="$2"
work="$3"
mkdir -p "$work"
rm -f "$work"/*.log "$work/display" "$work/tree.txt"
# shellcheck source=scenario_lib.sh
. "$(dirname "$0")/scenario_lib.sh"
die() {
  echo "FAIL: $*"
  exit 1
}
# The system's Python, which has the AT-SPI bindings (python3-pyatspi).
python=/usr/bin/python3
for tool in Xvfb dbus-run-session "$python"; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing (./test.sh installs it)"
done
"$python" -c "import pyatspi" 2>/dev/null || die "python3-pyatspi is missing (./test.sh installs it)"

xvfb_pid=""
trap 'stop "$xvfb_pid"' EXIT
trap 'exit 1' HUP INT TERM
use_x_display 1024x768x24

# Inside the bus's own session: the launcher with Qt's accessibility on
# (a desktop turns it on when a screen reader runs), then the reader.
# dbus-run-session ends the bus and what it started when the reader ends.
dbus-run-session -- sh -c '
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1" --root "$2" >"$4/launcher.log" 2>&1 &
  pid=$!
  "$5" "$3" "$pid" "$4"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ $status -ne 0 ]; then
    echo "-- launcher output:"
    tail -n 20 "$4/launcher.log"
  fi
  exit $status
' sh "$launcher" "$demo" "$(dirname "$0")/atspi_tree.py" "$work" "$python"
