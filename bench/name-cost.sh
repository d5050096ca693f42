#!/usr/bin/env bash
# What the work on names costs: 10,000 files of 4 KiB in 100 folders, the tree shredded whole by tarnwick-shred with
# the default template ("Basic Shred": one pass of zeros, one rename, cut) and with the same pass without the rename,
# each a whole process, the page cache dropped before each run, in alternating order. With BENCH_BASELINE, the same
# runs of an earlier tarnwick-shred beside them. Prints the median times and the ratios.
#
# Usage: bench/name-cost.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR       folder on the disk to measure (default: BUILD_DIR); a scratch folder is made inside it
#   BENCH_FOLDERS   folders (default 100)
#   BENCH_FILES     files in each (default 100)
#   BENCH_ROUNDS    rounds; the median counts (default 5)
#   BENCH_BASELINE  another tarnwick-shred to measure beside this one (optional)
# Exit status: 0 measured, 2 the benchmark could not run.
set -euo pipefail

bench_name=name-cost
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
bench_dir=${BENCH_DIR:-"$build"}
folders=${BENCH_FOLDERS:-100}
files=${BENCH_FILES:-100}
rounds=${BENCH_ROUNDS:-5}
baseline=${BENCH_BASELINE:-}

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
[[ -z $baseline || -x $baseline ]] || fail "no tarnwick-shred at $baseline"

work=$(mktemp -d "$bench_dir/$bench_name.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
isolate_locations "$work"

basic="011Basic Shred000001000000111.0" # the default template's passes, rename and cut
norename="011Basic Shred000001000000011.0"

make_tree() {
    local f
    rm -rf -- "$work/tree"
    mkdir "$work/tree"
    for ((f = 0; f < folders; f++)); do
        mkdir "$work/tree/folder $f"
        head -c $((files * 4096)) /dev/urandom | split -b 4096 -a 4 -d - "$work/tree/folder $f/file "
    done
    drop_caches
}

declare -A times
# run LABEL PROGRAM RECORD: one run over a fresh tree; its wall time is added to the label's list.
run() {
    local start end
    make_tree
    start=$EPOCHREALTIME
    "$2" --record "$3" "$work/tree" >/dev/null || fail "$1 did not shred everything"
    end=$EPOCHREALTIME
    [[ ! -e $work/tree ]] || fail "$1 left the tree"
    times[$1]+="$(seconds_since "$start" "$end") "
}

cases=("Basic Shred|$tarnwick|$basic" "no rename|$tarnwick|$norename")
if [[ -n $baseline ]]; then
    cases+=("baseline, Basic Shred|$baseline|$basic" "baseline, no rename|$baseline|$norename")
fi
make_hive "$tarnwick" # once, outside the runs

echo "== $((folders * files)) files of 4 KiB in $folders folders, shredded whole ($rounds rounds)"
echo "  work disk: $(findmnt -n -o SOURCE,FSTYPE,OPTIONS -T "$work"), Linux $(uname -r), $(nproc) cores"
for ((r = 1; r <= rounds; r++)); do
    order=("${cases[@]}")
    if ((r % 2 == 0)); then
        order=()
        for ((k = ${#cases[@]} - 1; k >= 0; k--)); do order+=("${cases[k]}"); done
    fi
    for entry in "${order[@]}"; do
        IFS='|' read -r label program record <<<"$entry"
        run "$label" "$program" "$record"
    done
done

for entry in "${cases[@]}"; do
    IFS='|' read -r label _ _ <<<"$entry"
    printf '  %-28s %8.3f s median (%s)\n' "$label" "$(median_time "$label")" "${times[$label]% }"
done
ratio() { awk -v a="$(median_time "$1")" -v b="$(median_time "$2")" 'BEGIN { printf "%.3f", a / b }'; }
echo "  the rename's share: Basic Shred / no rename = $(ratio "Basic Shred" "no rename")"
if [[ -n $baseline ]]; then
    echo "  against the baseline: Basic Shred $(ratio "Basic Shred" "baseline, Basic Shred")," \
        "no rename $(ratio "no rename" "baseline, no rename")"
fi
