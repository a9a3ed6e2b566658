#!/usr/bin/env bash
# Builds the Debian package with CPack (a Release build without tests) and
# checks it: desktop-file-validate, appstreamcli validate, lintian.
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh build >/dev/null # installs the build dependencies
need=(dpkg-dev lintian desktop-file-utils appstream file)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
dir=build-package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKESTAVO_BUILD_TESTS=OFF -DKESTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb="$(ls "$dir"/*.deb)"
echo "== desktop-file-validate"
desktop-file-validate res/kestavo-editor.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net res/io.github.kestavo.editor.metainfo.xml
echo "== lintian"
lintian --tag-display-limit 0 "$deb" || true
echo "== contents"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
dpkg-deb -c "$deb" | awk '{print $6, $7, $8}'
realpath "$deb"
