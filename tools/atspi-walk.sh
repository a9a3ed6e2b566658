#!/usr/bin/env bash
# Starts the editor under Xvfb with the accessibility bus (at-spi2-core, a
# D-Bus session) and prints what a screen reader finds of its window: every
# control's role, name and description, the table's first cells.
# Usage: tools/atspi-walk.sh [en|zh] [FILE]   (FILE: a mapping to open first)
set -euo pipefail
cd "$(dirname "$0")/.."
lang="${1:-zh}"
file="${2:-res/sample.kmap}"
need=(xvfb openbox at-spi2-core python3-pyatspi dbus-x11 xdotool fonts-wqy-microhei)
bash tools/install-missing.sh "${need[@]}"
bash tools/setup.sh build >/dev/null
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime="$(mktemp -d)"; chmod 700 "$runtime"
export DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 & # gives the window the keyboard
wm=$!
trap 'kill $editor $wm $xvfb $DBUS_SESSION_BUS_PID 2>/dev/null || true; rm -rf "$runtime"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 build/kestavo-editor "$file" >/dev/null 2>&1 &
editor=$!
sleep 3
if [ "$lang" = en ]; then
    # The language list is the first control: EN is its second entry.
    window=$(xdotool search --sync --pid "$editor" --onlyvisible | head -1)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key Down Return
    sleep 1
fi
/usr/bin/python3 tools/atspi_walk.py kestavo
