#!/usr/bin/env bash
# Adding a folder tree of 200,000 files to the shred list (through the driver tarnwick-bench-adding: the real window
# offscreen, the folder added as a drop adds it) until its rows stand sorted, against `find` listing the same tree.
# Prints the median times, their ratio, the longest stretch without a repaint of the list and the memory per row.
#
# Usage: bench/adding.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR      folder on the disk to measure (default: BUILD_DIR); a scratch folder is made inside it
#   BENCH_FILES    number of files in the tree (default 200000), spread over folders of 100 in two levels
#   BENCH_REPEATS  rounds, each timing find and the driver; the medians count (default 5)
# Targets: at most 10 x find's time, a repaint at least every 100 ms, at most 1 KiB of memory per row.
# Exit status: 0 the targets met, 1 one missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=adding
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
driver="$build/bench/tarnwick-bench-adding"
bench_dir=${BENCH_DIR:-"$build"}
file_count=${BENCH_FILES:-200000}
repeats=${BENCH_REPEATS:-5}
target_ratio=10
target_repaint_ms=100
target_bytes_per_row=1024

[[ -x $driver ]] || fail "no tarnwick-bench-adding at $driver (build it first)"
((repeats >= 1)) || fail "BENCH_REPEATS takes at least 1"
((file_count >= 1)) || fail "BENCH_FILES takes at least 1"
command -v python3 >/dev/null || fail "python3 is needed to build the tree"

scratch=$(mktemp -d "$bench_dir/adding-bench.XXXXXX")
trap 'rm -rf --one-file-system "$scratch"' EXIT
# The driver's settings and every other location live in the scratch folder, never in the user's.
isolate_locations "$scratch"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8

# The tree: folders of 100 files under folders of 100 folders, names of ordinary length, a few bytes in each file.
tree="$scratch/tree"
python3 - "$tree" "$file_count" <<'EOF'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
made = 0
top = 0
while made < count:
    upper = os.path.join(root, "project-%03d" % top)
    os.mkdir(upper)
    for sub in range(100):
        if made >= count:
            break
        folder = os.path.join(upper, "chapter-%03d" % sub)
        os.mkdir(folder)
        for i in range(min(100, count - made)):
            with open(os.path.join(folder, "document-%05d.txt" % i), "wb") as f:
                f.write(b"x" * (i % 7))
            made += 1
    top += 1
EOF
sync

# Each round warms the caches (other work on the machine may drop them), then times find listing the tree, find
# listing it with what a row shows of each entry (kind, size, time: an lstat each, as the list needs), and the driver.
find_times=()
stat_times=()
add_times=()
repaints=()
bytes=()
for ((r = 0; r < repeats; r++)); do
    find "$tree" -printf '%y %s %T@ %p\n' >/dev/null
    start=$EPOCHREALTIME
    entries=$(find "$tree" | wc -l)
    find_times+=("$(seconds_since "$start")")
    start=$EPOCHREALTIME
    find "$tree" -printf '%y %s %T@ %p\n' >/dev/null
    stat_times+=("$(seconds_since "$start")")
    out=$("$driver" "$tree" 2>&1) || fail "the driver failed: $out"
    rows=$(awk '$1 == "rows" { print $2 }' <<<"$out")
    [[ $rows == "$entries" ]] || fail "the list holds $rows rows, find lists $entries entries"
    add_times+=("$(awk '$1 == "seconds" { print $2 }' <<<"$out")")
    repaints+=("$(awk '$1 == "repaints" { print $4 }' <<<"$out")")
    bytes+=("$(awk '$1 == "bytes_per_row" { print $2 }' <<<"$out")")
done

find_s=$(median "${find_times[@]}")
stat_s=$(median "${stat_times[@]}")
add_s=$(median "${add_times[@]}")
repaint_ms=$(median "${repaints[@]}")
repaint_worst=$(printf '%s\n' "${repaints[@]}" | sort -g | tail -1)
per_row=$(median "${bytes[@]}")
ratio=$(echo "scale=2; $add_s / $find_s" | bc)
stat_ratio=$(echo "scale=2; $add_s / $stat_s" | bc)
three() { printf '%.3f' "$1"; }
find_s=$(three "$find_s")
stat_s=$(three "$stat_s")
add_s=$(three "$add_s")
ratio=$(printf "%.2f" "$ratio")
stat_ratio=$(printf "%.2f" "$stat_ratio")

echo "machine: $(nproc) cores, $(uname -sr), $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "tree:    $entries entries ($file_count files) in $bench_dir"
echo "find:    ${find_s} s; with kind, size and time of each entry ${stat_s} s (medians of $repeats)"
echo "adding:  ${add_s} s (median of $repeats): ${ratio} x find (target at most ${target_ratio} x), ${stat_ratio} x find with sizes and times"
echo "repaint: the list went at most ${repaint_ms} ms without a repaint (median of the runs; worst run ${repaint_worst} ms; target at most ${target_repaint_ms} ms)"
echo "memory:  ${per_row} bytes per row (median; target at most ${target_bytes_per_row})"

status=0
(($(echo "$ratio <= $target_ratio" | bc))) || status=1
(($(echo "$repaint_ms <= $target_repaint_ms" | bc))) || status=1
(($(echo "$per_row <= $target_bytes_per_row" | bc))) || status=1
exit $status
