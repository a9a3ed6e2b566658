#!/usr/bin/env bash
# Proves the package on a clean Debian 12: debootstraps a fresh system into
# build-chroot/, installs the package there with apt-get (its dependencies
# come from Debian), starts the editor with res/sample.kmap under Xvfb and
# saves a screenshot as build-chroot/shot.png. Needs root (or sudo) and
# Debian's mirror.
# Usage: tools/clean-system.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
first_deb() { find build-package -maxdepth 1 -name '*.deb' -print -quit 2>/dev/null; }
deb="${1:-$(first_deb)}"
[ -n "$deb" ] || { bash tools/package.sh >/dev/null; deb="$(first_deb)"; }
bash tools/install-missing.sh debootstrap
root="$PWD/build-chroot/root"
if [ ! -x "$root/usr/bin/apt-get" ]; then
    "${sudo[@]}" rm -rf "$root"
    "${sudo[@]}" debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cleanup() {
    "${sudo[@]}" umount "$root/proc" 2>/dev/null || true
    "${sudo[@]}" umount "$root/dev/pts" 2>/dev/null || true
    "${sudo[@]}" umount "$root/dev" 2>/dev/null || true
}
trap cleanup EXIT
"${sudo[@]}" mount --bind /dev "$root/dev"
"${sudo[@]}" mount --bind /dev/pts "$root/dev/pts"
"${sudo[@]}" mount -t proc proc "$root/proc"
"${sudo[@]}" cp "$deb" "$root/tmp/kestavo-editor.deb"
"${sudo[@]}" cp res/sample.kmap "$root/tmp/sample.kmap"
in_root() { "${sudo[@]}" chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
in_root apt-get update -q
in_root apt-get install -y -q /tmp/kestavo-editor.deb
in_root apt-get install -y -q --no-install-recommends xvfb xauth imagemagick fonts-wqy-microhei \
    xdotool x11-utils desktop-file-utils
echo "== installed"
in_root dpkg -L kestavo-editor | grep -E "bin/|desktop|mime|metainfo|256x256"
in_root sh -c 'grep -l kestavo /usr/share/applications/mimeinfo.cache; grep kmap /usr/share/mime/globs2'
in_root desktop-file-validate /usr/share/applications/kestavo-editor.desktop && echo "desktop entry valid"
echo "== started under Xvfb with a mapping file, as the desktop entry starts it"
# shellcheck disable=SC2016 # expanded by the shell inside the chroot
in_root xvfb-run -a -s "-screen 0 1000x760x24" sh -c \
    'kestavo-editor /tmp/sample.kmap & sleep 5
     import -window root /tmp/shot.png
     # The window icon as the window system has it (no window manager draws
     # a title bar here).
     xprop -id "$(xdotool search --class kestavo-editor | tail -1)" _NET_WM_ICON |
         grep -o "Icon ([0-9]* x [0-9]*)"
     kill $!'
"${sudo[@]}" cp "$root/tmp/shot.png" build-chroot/shot.png
echo "screenshot: build-chroot/shot.png"
