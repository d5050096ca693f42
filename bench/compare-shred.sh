#!/usr/bin/env bash
# Whole-process comparison of tarnwick-shred with GNU shred and dd on one big file and on many small files, all on
# the disk of the work folder, in one run. Prints the median time of each program, the ratios against the targets,
# and the peak resident memory of every run. Drops the page cache before each run, so it wants root.
#
# Usage: bench/compare-shred.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR        folder on the disk to measure (default: BUILD_DIR); a scratch folder is made inside it
#   BENCH_MIB        size of the big file in MiB (default 1024)
#   BENCH_FILES      number of small files (default 10000)
#   BENCH_FILE_KIB   size of each small file in KiB (default 4)
#   BENCH_REPEATS    runs of each program on the big file; the median counts (default 5)
#   BENCH_FILE_REPEATS  runs of each program on the small files (default 5)
#   BENCH_LARGE_MIB  size of one more file shredded once to show that memory does not follow the size (default 4096,
#                    0 skips it)
# Exit status: 0 every target met, 1 some target missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=compare-shred
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
bench_dir=${BENCH_DIR:-"$build"}
big_mib=${BENCH_MIB:-1024}
file_count=${BENCH_FILES:-10000}
file_kib=${BENCH_FILE_KIB:-4}
repeats=${BENCH_REPEATS:-5}
file_repeats=${BENCH_FILE_REPEATS:-5}
large_mib=${BENCH_LARGE_MIB:-4096}

# Template records: name, description, passes ("0000" a zero byte, "????" random bytes), renames, truncate flag.
record_zero="004Zero000001000000001.0"
record_random="006Random000001????00001.0"
record_three="005Three000003????????????00001.0"
record_random_cut="006Random000001????00011.0"
record_three_cut="005Three000003????????????00011.0"

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
command -v shred >/dev/null || fail "GNU shred is missing"
command -v dd >/dev/null || fail "dd is missing"
((file_count <= 99999)) || fail "BENCH_FILES takes at most 99999"
((repeats >= 1 && file_repeats >= 1)) || fail "BENCH_REPEATS and BENCH_FILE_REPEATS take at least 1"

if [[ -x /usr/bin/time ]]; then
    memory_method="/usr/bin/time -v, Maximum resident set size"
else
    memory_method="VmHWM of /proc/PID/status, read every 10 ms (no /usr/bin/time)"
fi
if can_drop_caches; then
    cache_method="sync; echo 3 > /proc/sys/vm/drop_caches before every run"
else
    cache_method="sync only before every run (not root: the page cache could not be dropped)"
fi

needed_kib=$(((big_mib + large_mib + file_count * file_kib / 1024 + 64) * 1024))
free_kib=$(df -Pk "$bench_dir" | awk 'NR == 2 { print $4 }')
((free_kib > needed_kib)) || fail "$bench_dir has $((free_kib / 1024)) MiB free, $((needed_kib / 1024)) MiB needed"

work=$(mktemp -d "$bench_dir/compare-shred.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# tarnwick-shred reads its settings at start: it gets a hive of its own here, never the user's.
isolate_locations "$work"

declare -A times peak
last_seconds=0
last_label=

# run LABEL COMMAND...: one run of a whole process with the cache dropped first. Adds its wall time to the label's
# list and keeps the label's highest peak memory (KiB). Standard output is discarded; a failure stops the benchmark.
run() {
    local label=$1
    shift
    drop_caches
    local status=0 kib=0 start end
    start=$EPOCHREALTIME
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || status=$?
        end=$EPOCHREALTIME
        kib=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")
    else
        "$@" >/dev/null 2>"$work/stderr.txt" &
        local pid=$! seen
        while kill -0 "$pid" 2>/dev/null; do
            seen=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
            [[ -n $seen ]] && ((seen > kib)) && kib=$seen
            sleep 0.01
        done
        wait "$pid" || status=$?
        end=$EPOCHREALTIME
    fi
    if ((status != 0)); then
        cat "$work/stderr.txt" >&2
        fail "$label failed with status $status: $*"
    fi
    last_seconds=$(seconds_since "$start" "$end")
    last_label=$label
    times[$label]+="$last_seconds "
    if [[ -z ${peak[$label]:-} ]] || ((kib > ${peak[$label]})); then
        peak[$label]=$kib
    fi
}

mib() {
    awk -v k="${peak[$1]}" 'BEGIN { printf "%.1f MiB", k / 1024 }'
}

# A file of `mib` MiB whose blocks are all written and on the disk, holding neither zeros nor the random pattern.
make_file() {
    local path=$1 size_mib=$2
    dd if=/dev/zero bs=1M count="$size_mib" status=none | tr '\0' '\125' >"$path"
    sync "$path"
}

# A fresh folder of small files with random contents, on the disk before the run.
make_files() {
    local folder=$1
    rm -rf -- "$folder"
    mkdir "$folder"
    head -c $((file_count * file_kib * 1024)) /dev/urandom | split -b $((file_kib * 1024)) -a 5 -d - "$folder/f"
    sync
}

check_size() {
    local size
    size=$(stat -c %s "$1")
    ((size == $2)) || fail "$1 is $size bytes after a run, not $2"
}

check_empty() {
    [[ -z $(ls -A "$1") ]] || fail "$1 still holds files after a run"
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'
}

spread() {
    tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'
}

row() {
    local label=$1 amount=$2 unit=$3 seconds
    seconds=$(median_time "$label")
    printf '  %-52s %8.3f s %12s %9.1f %-8s %10s\n' "$label" "$seconds" "$(spread "$label")" \
        "$(awk -v a="$amount" -v s="$seconds" 'BEGIN { print a / s }')" "$unit" "$(mib "$label")"
}

echo "== Machine"
echo "  cpu:        $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores"
echo "  memory:     $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "  kernel:     $(uname -sr)"
echo "  work disk:  $(findmnt -n -o SOURCE,FSTYPE,OPTIONS -T "$work")"
echo "  programs:   $("$tarnwick" --help >/dev/null && echo "$tarnwick"), $(shred --version | head -1), $(dd --version | head -1)"
echo "  method:     each program a whole process, median of $repeats runs (big file) and $file_repeats runs (small"
echo "              files), $cache_method; peak memory from $memory_method"
echo

big="$work/big"
big_bytes=$((big_mib * 1024 * 1024))
make_file "$big" "$big_mib"
# The first start makes the hive with its built-in templates; that is not what is measured.
echo "warm-up" >"$work/warm-up"
"$tarnwick" --record "$record_random_cut" "$work/warm-up" >/dev/null

# big_case N: the Nth program on the big file. The order is reversed every other round, so a disk that speeds up or
# slows down during the benchmark weighs on every program alike.
big_cases=8
big_case() {
    local blocks=$((big_mib / 4))
    case $1 in
    1) run "tarnwick-shred --keep, one zero pass" "$tarnwick" --keep --record "$record_zero" "$big" ;;
    2) run "tarnwick-shred --keep, one random pass" "$tarnwick" --keep --record "$record_random" "$big" ;;
    3) run "dd conv=notrunc,fdatasync" dd if=/dev/zero of="$big" bs=4M count=$blocks conv=notrunc,fdatasync ;;
    4) run "dd conv=notrunc,fdatasync oflag=direct" \
        dd if=/dev/zero of="$big" bs=4M count=$blocks conv=notrunc,fdatasync oflag=direct ;;
    5) run "shred -n 0 -z" shred -n 0 -z "$big" ;;
    6) run "shred -n 1" shred -n 1 "$big" ;;
    7) run "tarnwick-shred --keep, three random passes" "$tarnwick" --keep --record "$record_three" "$big" ;;
    8) run "shred -n 3" shred -n 3 "$big" ;;
    esac
    printf '    %-52s %8.3f s\n' "$last_label" "$last_seconds"
}

echo "== ${big_mib} MiB file: one pass, one random pass, three passes ($repeats rounds)"
# One pass that is not counted: the first write after the file was made also settles the filesystem's own state.
dd if=/dev/zero of="$big" bs=4M count=$((big_mib / 4)) conv=notrunc,fdatasync status=none
for ((r = 1; r <= repeats; ++r)); do
    echo "  round $r of $repeats"
    for ((k = 1; k <= big_cases; ++k)); do
        if ((r % 2)); then big_case "$k"; else big_case $((big_cases + 1 - k)); fi
    done
    check_size "$big" "$big_bytes"
done
rm -f -- "$big"
echo

small="$work/small"
small_cases=4
small_case() {
    make_files "$small"
    local files=("$small"/f*)
    case $1 in
    1) run "tarnwick-shred, one random pass, cut, delete" "$tarnwick" --record "$record_random_cut" "${files[@]}" ;;
    2) run "shred -n 1 --remove=unlink" shred -n 1 --remove=unlink "${files[@]}" ;;
    3) run "tarnwick-shred, three random passes, cut, delete" "$tarnwick" --record "$record_three_cut" "${files[@]}" ;;
    4) run "shred --remove=unlink (three random passes)" shred --remove=unlink "${files[@]}" ;;
    esac
    check_empty "$small"
    printf '    %-52s %8.3f s\n' "$last_label" "$last_seconds"
}

echo "== $file_count files of $file_kib KiB, shredded and deleted ($file_repeats rounds)"
for ((r = 1; r <= file_repeats; ++r)); do
    echo "  round $r of $file_repeats"
    for ((k = 1; k <= small_cases; ++k)); do
        if ((r % 2)); then small_case "$k"; else small_case $((small_cases + 1 - k)); fi
    done
done
rm -rf -- "$small"
echo

if ((large_mib > 0)); then
    echo "== Memory against size: one random pass over a ${large_mib} MiB file"
    large="$work/large"
    make_file "$large" "$large_mib"
    run "tarnwick-shred --keep, one random pass, ${large_mib} MiB" "$tarnwick" --keep --record "$record_random" "$large"
    check_size "$large" $((large_mib * 1024 * 1024))
    rm -f -- "$large"
    echo
fi

echo "== Results (median wall time, fastest-slowest run, throughput at the median, peak resident memory)"
printf '  %-52s %10s %12s %9s %-8s %10s\n' "program" "median" "range (s)" "rate" "" "peak mem"
for label in "tarnwick-shred --keep, one zero pass" "shred -n 0 -z" "dd conv=notrunc,fdatasync" \
    "dd conv=notrunc,fdatasync oflag=direct" "tarnwick-shred --keep, one random pass" "shred -n 1"; do
    row "$label" "$big_mib" "MiB/s"
done
for label in "tarnwick-shred --keep, three random passes" "shred -n 3"; do
    row "$label" $((3 * big_mib)) "MiB/s"
done
for label in "tarnwick-shred, one random pass, cut, delete" "shred -n 1 --remove=unlink" \
    "tarnwick-shred, three random passes, cut, delete" "shred --remove=unlink (three random passes)"; do
    row "$label" "$file_count" "files/s"
done
if ((large_mib > 0)); then
    row "tarnwick-shred --keep, one random pass, ${large_mib} MiB" "$large_mib" "MiB/s"
fi
echo

zero=$(median_time "tarnwick-shred --keep, one zero pass")
dd_sync=$(median_time "dd conv=notrunc,fdatasync")
dd_direct=$(median_time "dd conv=notrunc,fdatasync oflag=direct")
dd_best=$(awk -v a="$dd_sync" -v b="$dd_direct" 'BEGIN { print (a < b) ? a : b }')

echo "== Ratios (time of tarnwick-shred / time of the other; below 1 is faster)"
verdict "one zero pass / dd, the faster write-through variant" "$(ratio "$zero" "$dd_best")" 1.111
verdict "one zero pass / dd conv=fdatasync" "$(ratio "$zero" "$dd_sync")"
verdict "one zero pass / dd conv=fdatasync oflag=direct" "$(ratio "$zero" "$dd_direct")"
verdict "one zero pass / shred -n 0 -z" "$(ratio "$zero" "$(median_time "shred -n 0 -z")")" 1.0
verdict "one random pass / own one zero pass" \
    "$(ratio "$(median_time "tarnwick-shred --keep, one random pass")" "$zero")" 1.053
verdict "one random pass / shred -n 1" \
    "$(ratio "$(median_time "tarnwick-shred --keep, one random pass")" "$(median_time "shred -n 1")")" 1.0
verdict "three random passes / shred -n 3" \
    "$(ratio "$(median_time "tarnwick-shred --keep, three random passes")" "$(median_time "shred -n 3")")" 1.0
verdict "10,000 files, one random pass / shred -n 1 --remove=unlink" \
    "$(ratio "$(median_time "tarnwick-shred, one random pass, cut, delete")" "$(median_time "shred -n 1 --remove=unlink")")" 1.0
verdict "10,000 files, three random passes / shred --remove=unlink" \
    "$(ratio "$(median_time "tarnwick-shred, three random passes, cut, delete")" "$(median_time "shred --remove=unlink (three random passes)")")" 1.0

highest=0
for label in "${!peak[@]}"; do
    if [[ $label == tarnwick* ]] && ((peak[$label] > highest)); then
        highest=${peak[$label]}
    fi
done
echo
echo "== Memory"
verdict "highest peak of tarnwick-shred over all runs, MiB" "$(awk -v k="$highest" 'BEGIN { print k / 1024 }')" 64
echo
if ((status == 0)); then
    echo "All targets met."
    exit 0
fi
echo "Some target missed."
exit 1
