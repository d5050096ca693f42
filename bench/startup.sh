#!/usr/bin/env bash
# The hive at start-up: the system calls that `tarnwick-shred` makes on the hive's files (the database, its log and
# its shared-memory file) before and while it shreds one missing path, on a hive that exists already, counted with
# strace (-f, every thread; -y names each descriptor's file). Also the open and close calls on them, and the whole
# process's system calls from `strace -f -c` for scale.
#
# Usage: bench/startup.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Exit status: 0 the target met, 1 missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=startup
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
shredder="$build/src/cli/tarnwick-shred"
target=200

[[ -x $shredder ]] || fail "no tarnwick-shred at $shredder (build it first)"
command -v strace >/dev/null || fail "needs strace"

scratch=$(mktemp -d "${BENCH_DIR:-/tmp}/startup-bench.XXXXXX")
trap 'rm -rf --one-file-system "$scratch"' EXIT
isolate_locations "$scratch"

# The first start makes the hive and its settings; the counted one finds them there.
make_hive "$shredder"
strace -f -y -o "$scratch/trace" "$shredder" "$scratch/missing" >/dev/null 2>&1 || true
strace -f -c -o "$scratch/summary" "$shredder" "$scratch/missing" >/dev/null 2>&1 || true

hive=$(basename "$TARNWICK_REGISTRY")
on_hive=$(grep -c -F "$hive" "$scratch/trace" || true)
opens=$(grep -F "$hive" "$scratch/trace" | grep -c -E '^[0-9]+ +openat\(' || true)
all=$(awk '$NF == "total" { print $(NF - 2) }' "$scratch/summary")
echo "== tarnwick-shred start-up on an existing hive"
echo "  system calls on the hive's files: $on_hive   (target <= $target)"
echo "  of them opening one:              $opens"
echo "  system calls of the whole process: $all"
grep -F "$hive" "$scratch/trace" | sed -E 's/^[0-9]+ +//; s/\(.*//' | sort | uniq -c | sort -rn | sed 's/^/    /'
if ((on_hive <= target)); then
    echo "target met"
    exit 0
fi
echo "target missed"
exit 1
