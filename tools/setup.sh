#!/usr/bin/env bash
# Installs what is missing on Debian or Ubuntu, builds the project, then starts
# the editor ("start"), starts it with a virtual module that holds sample
# presets and sends them when the editor connects ("demo"), runs all tests
# ("test": the suite, then the suite again under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer) or only builds ("build").
# Works as root and, through sudo, as a normal user.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-build}"

packages=(build-essential cmake pkg-config clang-format qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
          qt6-translations-l10n libgl-dev
          fonts-wqy-microhei fonts-dejavu-core poppler-utils)
# The analysers the tests run (tools/analyse.sh).
if [ "$mode" = test ]; then packages+=(clazy clang-tidy shellcheck codespell python3); fi
bash tools/install-missing.sh "${packages[@]}"

build_dir="${KESTAVO_BUILD_DIR:-build}"
# The tests' builds treat warnings as errors (tools/sanitize.sh inherits it).
if [ "$mode" = test ]; then export KESTAVO_WERROR=ON; fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTAVO_WERROR="${KESTAVO_WERROR:-OFF}"
cmake --build "$build_dir" -j"$(nproc)"

case "$mode" in
start)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: start the editor from a desktop session." >&2
        exit 1
    fi
    exec "$build_dir/kestavo-editor"
    ;;
demo)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: start the demo from a desktop session." >&2
        exit 1
    fi
    # The module waits on its standard input for commands; it ends with the editor.
    mkfifo_dir="$(mktemp -d)"
    mkfifo "$mkfifo_dir/in"
    "$build_dir/tools/kestavo-virtual-module" --presets res/sample.kmap --hold-after 2 \
        <"$mkfifo_dir/in" >"$mkfifo_dir/device" &
    module=$!
    exec 3>"$mkfifo_dir/in"
    trap 'kill "$module" 2>/dev/null || true; rm -rf "$mkfifo_dir"' EXIT
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$mkfifo_dir/device" ] && break; sleep 0.2; done
    echo "Virtual module on $(cat "$mkfifo_dir/device"): choose it, press Connect, wait for its presets,"
    echo "edit a cell and press Upload; the module confirms what it took."
    "$build_dir/kestavo-editor"
    ;;
test)
    # Every source as .clang-format lays it out (clang-format -i fixes it).
    if ! find link mapping window cli res tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run --Werror; then
        echo "Sources not formatted as .clang-format says: run clang-format -i on them" >&2
        exit 1
    fi
    bash tools/analyse.sh "$build_dir"
    ctest --test-dir "$build_dir" --output-on-failure
    exec bash tools/sanitize.sh all
    ;;
build) ;;
*)
    echo "usage: $0 [start|demo|test|build]" >&2
    exit 2
    ;;
esac
