#!/usr/bin/env bash
# Free-space shredding against a plain fill: the free space of a loop-mounted ext4 image is shredded by
# tarnwick-shred --free-space with "Basic Shred" (one pass) and with "Quick Shred" (no pass: blanks), and, on the
# same image, dd fills the free space once with one file (oflag=direct, conv=fsync), which is then removed. Each
# writes every free byte once. Needs root (loop mount, cache).
#
# Usage: bench/free-space.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR      folder that holds the image (default: BUILD_DIR)
#   BENCH_MIB      size of the image in MiB (default 1024)
#   BENCH_REPEATS  runs of each program; the median counts (default 3)
#   BENCH_BUFFER   the "FreeBuffer" setting, the size of each temporary file (default: its default, 2000000)
# Exit status: 0 the target met, 1 missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=free-space
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
bench_dir=${BENCH_DIR:-"$build"}
image_mib=${BENCH_MIB:-1024}
repeats=${BENCH_REPEATS:-3}
buffer=${BENCH_BUFFER:-}
basic_target=1.15
quick_target=1.1

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
((EUID == 0)) || fail "needs root to loop-mount the image"
command -v mkfs.ext4 >/dev/null || fail "mkfs.ext4 is missing"
((repeats >= 1)) || fail "BENCH_REPEATS takes at least 1"
[[ -z $buffer || $buffer =~ ^[0-9]+$ ]] || fail "BENCH_BUFFER takes a number of bytes"
[[ -z $buffer ]] || command -v sqlite3 >/dev/null || fail "BENCH_BUFFER needs the sqlite3 command"
free_kib=$(df -Pk "$bench_dir" | awk 'NR == 2 { print $4 }')
((free_kib > (image_mib + 64) * 1024)) || fail "$bench_dir has $((free_kib / 1024)) MiB free, $image_mib MiB needed"

scratch_with_mount "$bench_dir"
truncate -s "${image_mib}M" "$work/image"
mkfs.ext4 -q -F "$work/image"
mount -o loop "$work/image" "$mnt"

# The program sees only this image, as drive D, and a fresh hive of its own.
isolate_locations "$work"
export TARNWICK_DRIVES="D=$mnt"
if [[ -n $buffer ]]; then
    make_hive "$tarnwick"
    set_setting FreeBuffer "$buffer"
fi

# The free bytes the shredder reckons with: root may use the reserved blocks.
free_bytes() {
    stat -f -c '%f %S' "$mnt" | awk '{ printf "%d", $1 * $2 }'
}

declare -A times peak
# run LABEL COMMAND...: one timed run with the cache dropped first; keeps the wall time and the peak memory (KiB).
run() {
    local label=$1 status=0 kib=0 start end
    shift
    drop_caches
    start=$EPOCHREALTIME
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
        kib=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")
    else
        "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
    fi
    sync
    end=$EPOCHREALTIME
    last_status=$status
    times[$label]+="$(seconds_since "$start" "$end") "
    if [[ -z ${peak[$label]:-} ]] || ((kib > ${peak[$label]})); then
        peak[$label]=$kib
    fi
}

before=$(free_bytes)
echo "== Machine"
echo "  cpu:        $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores"
echo "  memory:     $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "  kernel:     $(uname -sr)"
echo "  image on:   $(findmnt -n -o SOURCE,FSTYPE -T "$work"), ${image_mib} MiB ext4, $((before / 1048576)) MiB free"
echo "  buffer:     FreeBuffer ${buffer:-2000000 (default)}"
echo "  method:     median of $repeats runs each; sync and dropped caches before each run, sync inside its time"
echo

filled=0
basic="tarnwick-shred --free-space, Basic Shred"
quick="tarnwick-shred --free-space, Quick Shred"
fill="dd fill oflag=direct conv=fsync"
shred_run() {
    run "$1" "$tarnwick" --builtin "$2" --free-space D
    ((last_status == 0)) || { cat "$work/out.txt" "$work/err.txt" >&2; fail "the free-space run failed"; }
    [[ ! -e $mnt/SSTEMP ]] || fail "the run left its work folder"
    local after
    after=$(free_bytes)
    ((after == before)) || fail "free space $after after the run, $before before"
}
for ((r = 1; r <= repeats; ++r)); do
    # The three take turns at going first.
    for ((k = 0; k < 3; ++k)); do
        case $(((r + k) % 3)) in
        0) shred_run "$basic" 1 ;;
        1) shred_run "$quick" 2 ;;
        2)
            # One file as large as the filesystem takes (dd ends with "no space left"), written through.
            run "$fill" dd if=/dev/zero of="$mnt/fill" bs=4M oflag=direct conv=fsync status=none
            filled=$(stat -c %s "$mnt/fill")
            rm -f -- "$mnt/fill"
            sync
            ;;
        esac
    done
    echo "  run $r of $repeats done"
done
echo

basic_s=$(median "${times[$basic]}")
quick_s=$(median "${times[$quick]}")
fill_s=$(median "${times[$fill]}")
basic_ratio=$(awk -v a="$basic_s" -v b="$fill_s" 'BEGIN { printf "%.3f", a / b }')
quick_ratio=$(awk -v a="$quick_s" -v b="$fill_s" 'BEGIN { printf "%.3f", a / b }')
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

echo "== Results (median wall time, peak resident memory)"
printf '  %-46s %8.3f s %10s\n' "$basic" "$basic_s" "$(mib "${peak[$basic]}")"
printf '  %-46s %8.3f s %10s\n' "$quick" "$quick_s" "$(mib "${peak[$quick]}")"
printf '  %-46s %8.3f s\n' "$fill ($((filled / 1048576)) MiB)" "$fill_s"
echo
verdict "Basic Shred / dd fill" "$basic_ratio" "$basic_target"
verdict "Quick Shred / dd fill" "$quick_ratio" "$quick_target"
exit $status
