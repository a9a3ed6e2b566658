#!/usr/bin/env bash
# A real race against a write: another user ("nobody") swaps their folder
# "sub" in a shared sticky folder with a link to a folder of root's, as fast
# as renameat2(RENAME_EXCHANGE) allows, while root writes
# "kestavo-cli export SAMPLE -o shared/sub/outN.csv" again and again. No file
# and no temporary may land behind the link; some writes may be refused.
# Usage: race-folder-swap.sh KESTAVO_CLI SAMPLE [WRITES]
# Exits 77 (skipped) without root, setpriv or python3.
set -euo pipefail
cli="${1:?kestavo-cli}"; sample="${2:?sample file}"; writes="${3:-60}"
# The system's own python3: another user cannot run one in root's home.
python=/usr/bin/python3
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || [ ! -x "$python" ]; then
    echo "skipped: needs root, setpriv and python3"
    exit 77
fi
base="$(mktemp -d)"
export XDG_RUNTIME_DIR="$base/runtime"
swapper=""
cleanup() {
    [ -n "$swapper" ] && kill "$swapper" 2>/dev/null && wait "$swapper" 2>/dev/null
    rm -rf "$base"
}
trap cleanup EXIT
chmod 755 "$base"
mkdir -m 700 "$base/runtime"
mkdir "$base/shared" "$base/root-only"
chmod 1777 "$base/shared"
chmod 700 "$base/root-only"
# The tool writes where nothing races.
if ! QT_QPA_PLATFORM=offscreen "$cli" --lang=en export "$sample" -o "$base/root-only/check.csv"; then
    echo "kestavo-cli cannot export here"
    exit 1
fi
rm "$base/root-only/check.csv"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as_nobody[@]}" mkdir "$base/shared/sub"
"${as_nobody[@]}" ln -s "$base/root-only" "$base/shared/link"
"${as_nobody[@]}" "$python" -c '
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
os.chdir(sys.argv[1])
while True:
    libc.renameat2(-100, b"sub", -100, b"link", 2)  # AT_FDCWD, RENAME_EXCHANGE
' "$base/shared" &
swapper=$!
sleep 0.2
written=0; refused=0
for i in $(seq 1 "$writes"); do
    if QT_QPA_PLATFORM=offscreen "$cli" --lang=en export "$sample" -o "$base/shared/sub/out$i.csv" 2>>"$base/reasons"; then
        written=$((written + 1))
    else
        refused=$((refused + 1))
    fi
done
kill "$swapper" 2>/dev/null || { echo "the swapper stopped early"; exit 1; }
wait "$swapper" 2>/dev/null || true; swapper=""
behind="$(find "$base/root-only" -mindepth 1 | wc -l)"
temporaries="$(find "$base" -name '.kestavo-*' | wc -l)"
landed="$(find "$base/shared" -name 'out*.csv' | wc -l)"
sed -e "s/out[0-9]*\.csv/outN.csv/g" "$base/reasons" | sort | uniq -c | sed "s/^/  /"
echo "writes: $writes, written: $written, refused: $refused, in the owner's folder: $landed," \
     "behind the link: $behind, temporaries left: $temporaries"
[ "$behind" = 0 ] && [ "$temporaries" = 0 ] && [ "$landed" = "$written" ]
