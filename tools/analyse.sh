#!/usr/bin/env bash
# The analysers, run by tools/setup.sh test: each must report nothing.
# - clazy (Debian's clazy) with its level-1 checks on every C++ source of the
#   build, from the build's compile_commands.json;
# - shellcheck on every shell script;
# - codespell on sources and docs (.codespellrc says what it skips and why).
# A suppression is written beside its line with its reason.
# Usage: tools/analyse.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
status=0

mapfile -t scripts < <(git ls-files '*.sh' .ci/run 2>/dev/null || find . -name '*.sh' -not -path './build*')
if ! shellcheck "${scripts[@]}"; then
    echo "shellcheck reported the above" >&2
    status=1
fi

if ! codespell; then
    echo "codespell reported the above" >&2
    status=1
fi

# Every translation unit the build compiles, but Qt's generated ones.
mapfile -t sources < <(python3 -c '
import json, sys
seen = set()
for e in json.load(open(sys.argv[1])):
    f = e["file"]
    if "_autogen" in f or "/build" in f or f in seen:
        continue
    seen.add(f)
    print(f)' "$build_dir/compile_commands.json")
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
clazy() {
    xargs -0 -n4 -P"$(nproc)" clazy-standalone -p "$build_dir" --checks="$1" \
        --header-filter="$PWD/(link|mapping|window|cli|tools|tests|bench)/" 2>&1 |
        grep -E 'warning:|error:' || true
}
{
    printf '%s\0' "${sources[@]}" | grep -zv '/tests/' | clazy level1
    # In the tests, an assertion reads a list a helper returns by value
    # (f.log_texts().last()): the detach costs nothing there, and a copy to
    # a local first would only hide what is asserted.
    printf '%s\0' "${sources[@]}" | grep -z '/tests/' | clazy level1,no-detaching-temporary
} | sort -u >"$report"
if [ -s "$report" ]; then
    cat "$report" >&2
    echo "clazy reported the above ($(wc -l <"$report") findings)" >&2
    status=1
fi
exit "$status"
