#!/usr/bin/env bash
# The analysers, run by tools/setup.sh test: each must report nothing, and an
# analyser that cannot run, or stops with an error, fails the run and is named.
# - clazy (Debian's clazy) with its level-1 checks, and clang-tidy with the
#   checks .clang-tidy chooses, on every C++ source of the build, from the
#   build's compile_commands.json;
# - shellcheck on every shell script;
# - codespell on sources and docs (.codespellrc says what it skips and why).
# A suppression is written beside its line with its reason.
# Each analyser's command may be replaced through CLAZY, CLANG_TIDY,
# SHELLCHECK and CODESPELL (the tests check that a failing one fails the run).
# Usage: tools/analyse.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
clazy_cmd="${CLAZY:-clazy-standalone}"
tidy_cmd="${CLANG_TIDY:-clang-tidy}"
shellcheck_cmd="${SHELLCHECK:-shellcheck}"
codespell_cmd="${CODESPELL:-codespell}"
status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cannot_run() {
    echo "analyse.sh: $1 could not run or stopped with an error ($2): nothing it checks is known" >&2
    status=1
}

# Every script, new ones not yet added included, named as they are spelled.
mapfile -t scripts < <(git -c core.quotePath=false ls-files --cached --others --exclude-standard \
    '*.sh' .ci/run 2>/dev/null || find . -name '*.sh' -not -path './build*')
# Shellcheck exits 0 when clean, 1 with findings, anything else when it could not run.
set +e
"$shellcheck_cmd" "${scripts[@]}"
rc=$?
set -e
if [ "$rc" -eq 1 ]; then
    echo "shellcheck reported the above" >&2
    status=1
elif [ "$rc" -ne 0 ]; then
    cannot_run shellcheck "exit $rc"
fi

# Codespell exits 0 when clean, 65 with findings, anything else when it could not run.
set +e
"$codespell_cmd"
rc=$?
set -e
if [ "$rc" -eq 65 ]; then
    echo "codespell reported the above" >&2
    status=1
elif [ "$rc" -ne 0 ]; then
    cannot_run codespell "exit $rc"
fi

# Every translation unit the build compiles, but those it generates (Qt's
# moc and resources, in the build folder).
if ! python3 -c '
import json, os, sys
build = os.path.realpath(sys.argv[2]) + os.sep
seen = set()
for e in json.load(open(sys.argv[1])):
    f = os.path.realpath(os.path.join(e["directory"], e["file"]))
    if f.startswith(build) or "_autogen" in f or f in seen:
        continue
    seen.add(f)
    sys.stdout.write(f + "\0")' "$build_dir/compile_commands.json" "$build_dir" >"$work/sources"; then
    cannot_run "reading $build_dir/compile_commands.json" "python3 failed"
    exit 1
fi
if [ ! -s "$work/sources" ]; then
    cannot_run "reading $build_dir/compile_commands.json" "no sources listed"
    exit 1
fi
# A path as a regular expression that matches it literally, whatever
# characters it holds.
literal() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g'; }
root="$(pwd -P)"
# The tests' sources, told by their place in this tree (wherever it lies).
tests_at="$(literal "$root/tests/")"
grep -zv "^$tests_at" "$work/sources" >"$work/product" || true
grep -z "^$tests_at" "$work/sources" >"$work/tests" || true

# The headers of this tree.
headers="$(literal "$root")/(link|mapping|window|cli|tools|tests|bench)/"
# Runs an analyser over a list of files, a few at a time on every core; its
# findings go to $work/found. xargs exits non-zero when any run did (the
# analysers below exit 0 with findings): that run could not analyse its files.
each() {
    local name="$1" list="$2"
    shift 2
    set +e
    xargs -0 -n4 -P"$(nproc)" "$@" <"$list" >"$work/$name.out" 2>&1
    local rc=$?
    set -e
    if [ "$rc" -ne 0 ]; then
        grep -E 'error:|Error|fatal' "$work/$name.out" | head -20 >&2 || true
        cannot_run "$name" "xargs exit $rc"
    fi
    grep -E 'warning:|error:' "$work/$name.out" >>"$work/found" || true
}
: >"$work/found"
each clazy "$work/product" "$clazy_cmd" -p "$build_dir" --checks=level1 --header-filter="$headers"
# In the tests, an assertion reads a list a helper returns by value
# (f.log_texts().last()): the detach costs nothing there, and a copy to a
# local first would only hide what is asserted.
each clazy "$work/tests" "$clazy_cmd" -p "$build_dir" --checks=level1,no-detaching-temporary \
    --header-filter="$headers"
each clang-tidy "$work/sources" "$tidy_cmd" -p "$build_dir" --quiet --header-filter="$headers"
sort -u "$work/found" >"$work/report"
if [ -s "$work/report" ]; then
    cat "$work/report" >&2
    echo "clazy and clang-tidy reported the above ($(wc -l <"$work/report") findings)" >&2
    status=1
fi
exit "$status"
