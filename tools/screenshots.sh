#!/usr/bin/env bash
# Takes screenshots of the editor under Xvfb with a CJK font, in Chinese and
# English, before and after loading four presets from the virtual module.
# Usage: tools/screenshots.sh [OUT_DIR]   (default: shots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-shots}")"
need=(xvfb imagemagick fonts-wqy-microhei xdotool)
bash tools/install-missing.sh "${need[@]}"
bash tools/setup.sh build >/dev/null

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1000x760x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime="$(mktemp -d)"
chmod 700 "$runtime"
coproc MODULE { XDG_RUNTIME_DIR="$runtime" exec build/tools/kestavo-virtual-module --hold-after 1; }
# shellcheck disable=SC2153 # MODULE_PID is set by coproc MODULE
module_pid=$MODULE_PID
trap 'kill $module_pid $xvfb 2>/dev/null || true; rm -rf "$runtime"' EXIT
read -r device <&"${MODULE[0]}"
sleep 1
DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb build/tools/kestavo-screenshots "$out" "$device"
# The README's picture: the window itself (placed at 20,20), presets loaded.
convert "$out/10-en-after-upload.png" -crop 960x720+20+20 +repage "$out/window.png"
kill $xvfb 2>/dev/null || true

# The window at scale 1, 1.5 and 2, in both languages, and dark: on a screen
# large enough for scale 2, with the sample presets open. Each picture is
# the window alone.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 2400x1800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
config="$(mktemp -d)"
shoot() { # name scale lang look
    mkdir -p "$config/kestavo"
    printf '[General]\nappearance=%s\n' "$4" >"$config/kestavo/kestavo-editor.conf"
    DISPLAY="$display" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" QT_SCALE_FACTOR="$2" \
        QT_QPA_PLATFORM=xcb build/kestavo-editor res/sample.kmap >/dev/null 2>&1 &
    local editor=$!
    local window
    window=$(DISPLAY="$display" xdotool search --sync --pid "$editor" --onlyvisible | head -1)
    sleep 1.5
    if [ "$3" = en ]; then
        # The language list has the keyboard at start: EN is its second entry.
        DISPLAY="$display" xdotool key --window "$window" Down Return
        sleep 1
    fi
    DISPLAY="$display" import -window "$window" "$out/$1.png"
    echo "$out/$1.png"
    kill "$editor"
    wait "$editor" 2>/dev/null || true
}
for scale in 1 1.5 2; do
    for lang in zh en; do
        shoot "scale-$scale-$lang" "$scale" "$lang" 0
    done
done
shoot dark-zh 1 zh 2
shoot dark-en 1 en 2
shoot dark-scale-2-en 2 en 2
rm -rf "$config"
kill $xvfb 2>/dev/null || true

# The whole screen as an owner sees it, with a window manager's frame: a
# 1366x768 laptop at 100 % and a 2560x1600 screen at 200 %, the window as it
# opens, the sample presets open.
bash tools/install-missing.sh openbox
screen() { # name WxH scale lang
    local display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 "$2x24" -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    DISPLAY="$display" openbox >/dev/null 2>&1 &
    local wm=$!
    sleep 1
    DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" QT_SCALE_FACTOR="$3" QT_QPA_PLATFORM=xcb \
        build/kestavo-editor res/sample.kmap >/dev/null 2>&1 &
    local editor=$!
    local window
    window=$(DISPLAY="$display" xdotool search --sync --pid "$editor" --onlyvisible | head -1)
    sleep 2
    if [ "$4" = en ]; then
        DISPLAY="$display" xdotool key --window "$window" Down Return
        sleep 1
    fi
    DISPLAY="$display" import -window root "$out/$1.png"
    echo "$out/$1.png"
    kill "$editor" "$wm" "$xvfb" 2>/dev/null || true
    wait "$editor" 2>/dev/null || true
}
screen screen-1366x768 1366x768 1 en
screen screen-1366x768-zh 1366x768 1 zh
screen screen-2560x1600-200 2560x1600 2 en
screen screen-2560x1600-200-zh 2560x1600 2 zh
screen screen-1024x600 1024x600 1 en
screen screen-800x480 800x480 1 en
screen screen-1920x1080-150 1920x1080 1.5 zh
