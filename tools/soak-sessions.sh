#!/usr/bin/env bash
# Randomized whole sessions against the module's memory, many more than the
# suite runs: tools/soak-sessions.sh [COUNT [FIRST_SEED]] (100,000 from seed
# 1 by default). A failure prints its seed and the shrunk list of steps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh build >/dev/null
KESTAVO_SESSIONS="${1:-100000}" KESTAVO_SEED="${2:-1}" QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=36000000 \
    build/tests/test_module_sessions random_sessions
