#!/usr/bin/env bash
# Builds the Debian package with CPack (a Release build without tests) and
# checks it: desktop-file-validate, appstreamcli validate, lintian.
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh build >/dev/null # installs the build dependencies
need=(dpkg-dev lintian desktop-file-utils appstream file)
bash tools/install-missing.sh "${need[@]}"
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
