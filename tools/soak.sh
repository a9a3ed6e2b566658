#!/usr/bin/env bash
# Soak against the virtual module: 200 connect/disconnect cycles and 100
# hang-ups, each followed by a reconnect; checks that open descriptors and
# threads return to their baseline and that each hang-up logs one error line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh build >/dev/null
runtime="$(mktemp -d)"; chmod 700 "$runtime"; trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen build/bench/kestavo-bench soak "${1:-200}" "${2:-100}"
