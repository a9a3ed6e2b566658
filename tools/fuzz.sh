#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for
# the given number of seconds (default 60), starting from the seed corpus, or,
# with "runs N", until each has run N inputs (fuzz_label N/2).
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time="${1:-60}")
if [ "${1:-}" = runs ]; then limit=(); runs="${2:?runs N}"; fi
bash tools/setup.sh build >/dev/null
clang_version="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1 || true)"
if [ -z "$clang_version" ] || ! ls /usr/lib/llvm-"$clang_version"/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
    bash tools/install-missing.sh clang
    clang_version="$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)"
    bash tools/install-missing.sh "libclang-rt-$clang_version-dev" || true
fi
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKESTAVO_BUILD_FUZZ=ON -DKESTAVO_BUILD_TESTS=OFF -DKESTAVO_BUILD_BENCH=OFF \
      -DKESTAVO_SANITIZE=address,undefined >/dev/null
# FUZZ_TARGETS names some of them; the slowest run half as many inputs.
read -r -a targets <<<"${FUZZ_TARGETS:-report label cutter file paste compare sheet cli_args history visible}"
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
# ASan records the stack of every allocation and never frees the records; its
# fast unwinder walks out of Debian's Qt (built without frame pointers) into
# junk frames, so nearly every run stored new stacks and memory grew by about
# 85 MB a million runs. Two frames (malloc and its caller) keep it flat; the
# stack of a crash itself stays whole. Replay a finding with
# ASAN_OPTIONS=fast_unwind_on_malloc=0 for whole allocation stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=2}"
for t in "${targets[@]}"; do
    work="$(mktemp -d)"
    cp tools/fuzz/corpus/"$t"/* "$work"/
    if [ -n "${runs:-}" ]; then
        n="$runs"; case "$t" in label|compare) n=$((runs / 2));; esac
        limit=(-runs="$n")
    fi
    echo "== fuzz_$t ${limit[*]}"
    build-fuzz/tools/fuzz/fuzz_"$t" "${limit[@]}" -max_len=4096 -print_final_stats=1 \
        "$work" 2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)|ERROR|SUMMARY|crash-|deadly" || true
    rm -rf "$work"
done
