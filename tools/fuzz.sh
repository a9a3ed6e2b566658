#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for
# the given number of seconds (default 60), starting from the seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash tools/setup.sh build >/dev/null
clang_version="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1 || true)"
if [ -z "$clang_version" ] || ! ls /usr/lib/llvm-"$clang_version"/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends clang
    clang_version="$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "libclang-rt-$clang_version-dev" || true
fi
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKESTAVO_BUILD_FUZZ=ON -DKESTAVO_BUILD_TESTS=OFF -DKESTAVO_BUILD_BENCH=OFF \
      -DKESTAVO_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_report fuzz_label
for t in report label; do
    work="$(mktemp -d)"
    cp tools/fuzz/corpus/"$t"/* "$work"/
    echo "== fuzz_$t for ${seconds}s"
    build-fuzz/tools/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        "$work" 2>&1 | grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)|ERROR|SUMMARY|crash-" || true
    rm -rf "$work"
done
