#!/usr/bin/env bash
# Builds the project and runs the whole test suite under AddressSanitizer with
# UndefinedBehaviorSanitizer, then under ThreadSanitizer.
# Usage: tools/sanitize.sh [asan|tsan|all]
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:-all}"
bash tools/setup.sh build >/dev/null
export QT_QPA_PLATFORM=offscreen
run() {
    local dir="$1" sanitize="$2"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DKESTAVO_SANITIZE="$sanitize" -DKESTAVO_BUILD_BENCH=OFF \
        -DKESTAVO_WERROR=ON >/dev/null
    cmake --build "$dir" -j"$(nproc)"
    ctest --test-dir "$dir" --output-on-failure
}
if [ "$which" = asan ] || [ "$which" = all ]; then
    # Qt keeps some allocations until exit on purpose; leaks are not checked here.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run build-asan address,undefined
fi
if [ "$which" = tsan ] || [ "$which" = all ]; then
    # Qt's own libraries are not instrumented: races reported inside them
    # are not this project's (see tools/tsan.supp).
    TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0" \
        run build-tsan thread
fi
