#!/usr/bin/env bash
# Takes screenshots of the editor under Xvfb with a CJK font, in Chinese and
# English, before and after loading four presets from the virtual module.
# Usage: tools/screenshots.sh [OUT_DIR]   (default: shots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-shots}")"
need=(xvfb imagemagick fonts-wqy-microhei)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
bash tools/setup.sh build >/dev/null

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1000x760x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime="$(mktemp -d)"
chmod 700 "$runtime"
coproc MODULE { XDG_RUNTIME_DIR="$runtime" exec build/tools/kestavo-virtual-module --hold-after 1; }
module_pid=$MODULE_PID
trap 'kill $module_pid $xvfb 2>/dev/null || true; rm -rf "$runtime"' EXIT
read -r device <&"${MODULE[0]}"
sleep 1
DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb build/tools/kestavo-screenshots "$out" "$device"
# The README's picture: the window itself (placed at 20,20), presets loaded.
convert "$out/10-en-after-upload.png" -crop 960x720+20+20 +repage "$out/window.png"
