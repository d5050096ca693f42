#!/usr/bin/env bash
# What stays on the disk: for each filesystem, a loop-mounted image holds a file whose contents and name carry a
# marker; the image is then read raw and the markers counted, after the file was shredded by tarnwick-shred, after
# a plain rm (the control), and after rm followed by free-space shredding without and with trimming. Prints a
# Markdown table (the one in the README's Limitations). Needs root (loop mounts).
#
# Usage: bench/forensic.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR   folder that holds the images (default: BUILD_DIR)
#   BENCH_FS    the filesystems, blank-separated (default: "ext4 ext4-journal xfs btrfs vfat"; vfat only where the
#               kernel has it)
#   BENCH_RUNS  runs of each case on a fresh image; the table shows the run that left the most (default 3)
# Exit status: 0 the table was made, 2 the benchmark could not run.
set -euo pipefail

bench_name=forensic
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
bench_dir=${BENCH_DIR:-"$build"}
filesystems=${BENCH_FS:-"ext4 ext4-journal xfs btrfs vfat"}
runs=${BENCH_RUNS:-3}

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
((EUID == 0)) || fail "needs root to loop-mount the images"
command -v sqlite3 >/dev/null || fail "needs the sqlite3 command"

scratch_with_mount "$bench_dir"
isolate_locations "$work"
export TARNWICK_DRIVES="D=$mnt"

# mkfs command, image size in MiB and mount options of each filesystem.
declare -A mkfs=([ext4]="mkfs.ext4 -q -F" [ext4-journal]="mkfs.ext4 -q -F" [xfs]="mkfs.xfs -q -f"
    [btrfs]="mkfs.btrfs -q -f" [vfat]="mkfs.vfat")
declare -A size=([ext4]=64 [ext4-journal]=64 [xfs]=320 [btrfs]=128 [vfat]=64)
declare -A options=([ext4]="" [ext4-journal]="data=journal" [xfs]="" [btrfs]="" [vfat]="")

set_trim() {
    "$tarnwick" --list-drives >/dev/null 2>&1 || true
    sqlite3 "$TARNWICK_REGISTRY" "INSERT OR REPLACE INTO reg_values (path, name, type, data) VALUES \
        ('HKEY_LOCAL_MACHINE\SOFTWARE\Tarnwick', 'TrimFreeSpace', 1, CAST('$1' AS BLOB) || x'00')"
}

# Makes a fresh image of filesystem $1, mounts it, and writes the marked file, on the disk.
prepare() {
    local fs=$1
    rm -f "$work/image"
    truncate -s "${size[$fs]}M" "$work/image"
    ${mkfs[$fs]} "$work/image" >/dev/null 2>&1
    mount -o "loop${options[$fs]:+,${options[$fs]}}" "$work/image" "$mnt"
    content_marker="TWCONTENT$RANDOM$RANDOM"
    name_marker="TWNAME$RANDOM$RANDOM"
    mkdir "$mnt/folder"
    local text=""
    while ((${#text} < 20000)); do text+="$content_marker "; done
    printf '%s' "$text" >"$mnt/folder/$name_marker.txt"
    sync
}

# Unmounts and counts the markers in the raw image: "content / name".
count() {
    umount "$mnt"
    local content name
    content=$(grep -a -o -F "$content_marker" "$work/image" | wc -l)
    name=$(grep -a -o -F "$name_marker" "$work/image" | wc -l)
    echo "$content / $name"
}

run_case() {
    local fs=$1 case=$2
    prepare "$fs"
    case $case in
    shred) "$tarnwick" "$mnt/folder/$name_marker.txt" >/dev/null 2>&1 ;;
    rm) rm "$mnt/folder/$name_marker.txt" && sync ;;
    free | trim)
        rm "$mnt/folder/$name_marker.txt" && sync
        set_trim "$([[ $case == trim ]] && echo 1 || echo 0)"
        "$tarnwick" --free-space D >/dev/null 2>&1
        ;;
    esac
    count
}

# The worst of the runs: the most content hits, then the most name hits.
worst_case() {
    local best="-1 / -1" result k
    for ((k = 0; k < runs; k++)); do
        result=$(run_case "$@")
        if ((${result% /*} > ${best% /*} || (${result% /*} == ${best% /*} && ${result#*/ } > ${best#*/ }))); then
            best=$result
        fi
    done
    echo "$best"
}

echo "Content and name hits of a marked 20 KB file in the raw image (content hits / name hits; the worst of $runs"
echo "runs), Linux $(uname -r), the default template (Basic Shred: one pass of zeros, one rename):"
echo
echo "| filesystem | shredded | rm (control) | rm, then free space shredded | the same, trimmed |"
echo "|---|---|---|---|---|"
for fs in $filesystems; do
    if [[ $fs == vfat ]] && ! grep -qw vfat /proc/filesystems; then
        echo "| $fs | (not in this kernel) | | | |"
        continue
    fi
    command -v "${mkfs[$fs]%% *}" >/dev/null || fail "${mkfs[$fs]%% *} is missing"
    row="| $fs"
    for case in shred rm free trim; do
        row+=" | $(worst_case "$fs" "$case")"
    done
    echo "$row |"
done
