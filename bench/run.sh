#!/usr/bin/env bash
# Runs every benchmark and prints one table. The start-up figures are taken
# both offscreen and under Xvfb (installed if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh build >/dev/null
bash tools/install-missing.sh xvfb xauth >/dev/null
runtime="$(mktemp -d)"; chmod 700 "$runtime"; trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
b=build/bench/kestavo-bench
echo "| figure                                       |        value        | reference"
echo "|----------------------------------------------|---------------------|----------"
"$b" core
xvfb-run -a -s "-screen 0 1280x800x24" "$b" startup 11
"$b" report-latency 200
"$b" upload 10
"$b" idle 10
"$b" batch 21
"$b" sheet 21
"$b" cli 5
"$b" restart 5
"$b" hostile
"$b" history 21
