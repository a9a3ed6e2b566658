#!/usr/bin/env bash
# tools/analyse.sh fails, and names the analyser, when one cannot run: each
# analyser in turn is replaced by a stand-in that only exits 1 (clazy and
# clang-tidy exit 0 with findings, so an exit of 1 means they could not run;
# for ShellCheck 1 means findings, so its stand-in exits 2 as when a file
# cannot be read, and the one for codespell exits 1). The others stand in as
# `true`.
# Usage: tests/analyse_stand_ins.sh BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build_dir="$1"
stand_in="$(mktemp -d)"
trap 'rm -rf "$stand_in"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$stand_in/exits-1"
printf '#!/bin/sh\nexit 2\n' >"$stand_in/exits-2"
chmod +x "$stand_in"/*
failed=0
run() {
    env CLAZY=true CLANG_TIDY=true SHELLCHECK=true CODESPELL=true "$@" \
        bash tools/analyse.sh "$build_dir" 2>"$stand_in/err" >/dev/null
}
if ! run; then
    echo "FAIL: the analysers all standing in as true did not pass" >&2
    cat "$stand_in/err" >&2
    failed=1
fi
for case in "CLAZY=$stand_in/exits-1 clazy" "CLANG_TIDY=$stand_in/exits-1 clang-tidy" \
    "SHELLCHECK=$stand_in/exits-2 shellcheck" "CODESPELL=$stand_in/exits-1 codespell"; do
    read -r setting name <<<"$case"
    if run "$setting"; then
        echo "FAIL: analyse.sh passed with $name standing in as a failure" >&2
        failed=1
    elif ! grep -q "$name could not run" "$stand_in/err"; then
        echo "FAIL: analyse.sh failed without naming $name:" >&2
        cat "$stand_in/err" >&2
        failed=1
    else
        echo "PASS: $name failing fails the analysers"
    fi
done
exit "$failed"
