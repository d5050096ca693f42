#!/usr/bin/env bash
# The window's own cost per row: `ravelin DIR` (the command line's job: every file of DIR a row, shredded at once,
# the program closing when done) against `tarnwick-shred DIR` on the same folder of small files on tmpfs, where the
# disk costs nothing and the window's work shows. Both as whole processes, taking turns at going first, with a hive
# of their own whose prompts are off. The window waits a fixed second before its job starts (the command line's
# timer); its cost beyond that is (ravelin - tarnwick-shred - 1 s) / rows.
#
# Usage: bench/window-rows.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR      a folder on tmpfs for the files (default: /dev/shm); a scratch folder is made inside it
#   BENCH_COUNTS   the folder sizes, in files (default "10000 100000")
#   BENCH_REPEATS  runs of each program at each size; the median counts (default 3)
# Exit status: 0 every target met, 1 one missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=window-rows
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
ravelin="$build/src/ui/main/ravelin"
shredder="$build/src/cli/tarnwick-shred"
bench_dir=${BENCH_DIR:-/dev/shm}
counts=${BENCH_COUNTS:-"10000 100000"}
repeats=${BENCH_REPEATS:-3}
ratio_target=1.3      # ravelin <= 1.3 x tarnwick-shred + the timer's second
row_target_us=4       # the window's cost beyond the timer, a row
memory_target_mib=48  # peak memory at the largest size

[[ -x $ravelin ]] || fail "no ravelin at $ravelin (build it first)"
[[ -x $shredder ]] || fail "no tarnwick-shred at $shredder (build it first)"
command -v sqlite3 >/dev/null || fail "needs the sqlite3 command to switch the prompts off"
[[ -x /usr/bin/time ]] || fail "needs /usr/bin/time for the peak memory"

scratch=$(mktemp -d "$bench_dir/window-rows.XXXXXX")
trap 'rm -rf --one-file-system "$scratch"' EXIT
isolate_locations "$scratch"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8

# The hive as a user who switched the questions and notices off has it.
make_hive "$shredder"
for name in ShowDeletePrompt ShowFinishedPrompt ShowMsg1 ShowMsg2 ShowMsg3 ShowMsg4 ShowMsg5 ShowMsg6; do
    set_setting "$name" 0
done

make_files() {
    local count=$1
    rm -rf "$scratch/files"
    mkdir "$scratch/files"
    # split makes them fast: f000000, f000001 ... of random bytes.
    head -c $((count * 4096)) /dev/urandom | (cd "$scratch/files" && split -b 4096 -a 6 -d - f)
}

# timed COMMAND...: prints the wall time and the peak memory (KiB) of one run; fails when files are left.
timed() {
    /usr/bin/time -f '%e %M' -o "$scratch/time.txt" "$@" >/dev/null 2>"$scratch/err.txt" ||
        { cat "$scratch/err.txt" >&2; fail "$1 did not shred everything"; }
    [[ ! -e $scratch/files ]] || fail "$1 left the folder"
    cat "$scratch/time.txt"
}

echo "== Machine"
echo "  cpu:     $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  files:   $(findmnt -n -o FSTYPE -T "$scratch" | head -1) at $bench_dir, 4 KiB each"
echo "  method:  median of $repeats runs each, the two programs taking turns at going first"
echo

declare -A per_row
largest=0
largest_peak=0
for count in $counts; do
    window=() shred=() peaks=()
    for ((r = 1; r <= repeats; r++)); do
        for ((k = 0; k < 2; k++)); do
            make_files "$count"
            if (((r + k) % 2 == 0)); then
                read -r t m < <(timed "$ravelin" "$scratch/files")
                window+=("$t") peaks+=("$m")
            else
                read -r t m < <(timed "$shredder" "$scratch/files")
                shred+=("$t")
            fi
        done
    done
    w=$(median "${window[@]}")
    s=$(median "${shred[@]}")
    peak=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -1)
    ratio=$(awk -v w="$w" -v s="$s" 'BEGIN { printf "%.2f", (w - 1) / s }')
    row=$(awk -v w="$w" -v s="$s" -v n="$count" 'BEGIN { printf "%.1f", (w - s - 1) / n * 1e6 }')
    per_row[$count]=$row
    printf '  %7d files: ravelin %6.2f s, tarnwick-shred %6.2f s, peak %.1f MiB\n' "$count" "$w" "$s" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    verdict "$count files: (ravelin - 1 s) / tarnwick-shred" "$ratio" "$ratio_target"
    verdict "$count files: the window's cost beyond the timer, us a row" "$row" "$row_target_us"
    if ((count > largest)); then
        largest=$count
        largest_peak=$peak
    fi
done
echo
verdict "peak memory at $largest rows, MiB" "$(awk -v k="$largest_peak" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$memory_target_mib"
((status == 0)) && echo "targets met" || echo "a target missed"
exit $status
