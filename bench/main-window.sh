#!/usr/bin/env bash
# The main program's own cost: 10,000 small files shredded as rows of the main window's list (through the driver
# tarnwick-bench-main-window, the real window offscreen, yielding every UpdateScreen rows) against tarnwick-shred on
# the same files with the same template, both on the disk of the work folder. Prints the median times and the ratio.
#
# Usage: bench/main-window.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR            folder on the disk to measure (default: BUILD_DIR); a scratch folder is made inside it
#   BENCH_FILES          number of small files (default 10000)
#   BENCH_FILE_KIB       size of each small file in KiB (default 4)
#   BENCH_REPEATS        runs of each program, taking turns at going first; the median counts (default 5)
#   BENCH_UPDATE_SCREEN  the UpdateScreen setting of the window's run (default 25)
#   BENCH_BUILTIN        the built-in template both programs use (default 1, "Basic Shred")
# Exit status: 0 the target met, 1 missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=main-window
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
shredder="$build/src/cli/tarnwick-shred"
driver="$build/bench/tarnwick-bench-main-window"
bench_dir=${BENCH_DIR:-"$build"}
file_count=${BENCH_FILES:-10000}
file_kib=${BENCH_FILE_KIB:-4}
repeats=${BENCH_REPEATS:-5}
update_screen=${BENCH_UPDATE_SCREEN:-25}
builtin=${BENCH_BUILTIN:-1}
target=1.2

[[ -x $shredder ]] || fail "no tarnwick-shred at $shredder (build it first)"
[[ -x $driver ]] || fail "no tarnwick-bench-main-window at $driver (build it first)"
((repeats >= 1)) || fail "BENCH_REPEATS takes at least 1"

scratch=$(mktemp -d "$bench_dir/main-window-bench.XXXXXX")
trap 'rm -rf --one-file-system "$scratch"' EXIT
# The driver's settings and every other location live in the scratch folder, never in the user's.
isolate_locations "$scratch"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8

make_files() {
    local folder=$1
    mkdir "$folder"
    head -c $((file_kib * 1024)) /dev/urandom >"$scratch/one"
    local i
    for ((i = 0; i < file_count; i++)); do
        cp "$scratch/one" "$folder/f$i"
    done
    sync
}

shred_times=()
window_times=()
run_times=()
run_shredder() {
    make_files "$scratch/files"
    local start
    start=$EPOCHREALTIME
    "$shredder" --builtin "$builtin" "$scratch/files" >/dev/null || fail "tarnwick-shred did not shred everything"
    shred_times+=("$(seconds_since "$start")")
}

run_window() {
    make_files "$scratch/files"
    local start line
    start=$EPOCHREALTIME
    line=$("$driver" --update-screen "$update_screen" --builtin "$builtin" "$scratch/files" 2>/dev/null) ||
        fail "the main window did not shred everything: $line"
    window_times+=("$(seconds_since "$start")")
    run_times+=("$(awk '{ print $6 }' <<<"$line")")
}

# The two take turns at going first, so that whatever the disk still does after one run weighs on both alike.
for ((r = 1; r <= repeats; r++)); do
    if ((r % 2 == 1)); then
        run_shredder
        run_window
    else
        run_window
        run_shredder
    fi
    echo "run $r: tarnwick-shred ${shred_times[-1]} s, main window ${window_times[-1]} s (its run ${run_times[-1]} s)"
done

shred_median=$(median "${shred_times[@]}")
window_median=$(median "${window_times[@]}")
run_median=$(median "${run_times[@]}")
ratio=$(awk -v a="$window_median" -v b="$shred_median" 'BEGIN { printf "%.3f", a / b }')
printf '\n%d files of %d KiB, built-in template %s, UpdateScreen %s, median of %d runs\n' \
    "$file_count" "$file_kib" "$builtin" "$update_screen" "$repeats"
printf '  tarnwick-shred                     %8.3f s\n' "$shred_median"
printf '  main window, whole process         %8.3f s   (the run alone %.3f s)\n' "$window_median" "$run_median"
printf '  ratio                              %8.3f     (target at most %s)\n' "$ratio" "$target"
if awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }'; then
    echo "target met"
else
    echo "target missed"
    exit 1
fi
