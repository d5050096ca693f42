#!/usr/bin/env bash
# What stays on the disk. For each filesystem and each case, a fresh loop-mounted image gets three files of 100 B,
# 5,000 B and 3 MiB, each made of a marker of its own and each named by a name marker; after the case (the files
# shredded by tarnwick-shred, or removed) the image is unmounted, read raw, and the markers counted: the contents of
# each file, and the names, outside the journal (ext4) or the log (xfs), and the names inside it. Prints Markdown
# tables (the ones in the README's Limitations). Needs root (loop mounts; FUSE for vfat and exfat).
#
# The cases:
#   small folder   the three files shredded (the default template, "Basic Shred") in a folder of their own, kept
#   large folder   the same in a folder of 40 more entries, kept (on xfs a block folder, not one in the inode)
#   7 renames      the same as the large folder with "Department Of Defense - Type A" (7 passes, 7 renames)
#   folder removed the folder of the three files shredded whole
#   trash          the files in the drive's Trash, their items and info files put in the main window's list by its
#                  Recycle Bin command and shredded there (tarnwick-bench-main-window --trash, offscreen)
#   traces         the files shredded as in the small folder, with their traces on the same drive: each has a
#                  thumbnail in the cache (a copy of its bytes, so that the contents' count covers it), an entry in
#                  GTK's recently-used.xbel and one in KDE's RecentDocuments, under HOME and the XDG folders
#                  pointed at the drive
#   traces kept    the same with --keep-traces, the control: the thumbnails' bytes and the entries' names stay
#   rm             the control: the files only removed (every marker should be found)
#   free space     removed, then the drive's free space shredded without the trim
#   free, trimmed  the same with the trim
#   soon           (not among the defaults) removed, then the free space shredded at once without the trim: no sync
#                  between the removal and the run, so that the blocks just freed may not be free for new files yet
#
# Usage: bench/forensic.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR    folder that holds the images (default: BUILD_DIR)
#   BENCH_FS     the filesystems, blank-separated (default: "ext4 ext4-journal xfs btrfs vfat exfat"); vfat and
#                exfat are mounted by the kernel where it has them, else through FUSE (fusefat, exfat-fuse)
#   BENCH_CASES  the cases, blank-separated (default: all, by the names small large renames removed trash traces
#                traces-kept rm free trim)
#   BENCH_RUNS   runs of each case on a fresh image; the table shows the run that left the most (default 3)
# Exit status: 0 the tables were made, 2 the benchmark could not run.
set -euo pipefail

bench_name=forensic
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
window="$build/bench/tarnwick-bench-main-window"
bench_dir=${BENCH_DIR:-"$build"}
filesystems=${BENCH_FS:-"ext4 ext4-journal xfs btrfs vfat exfat"}
cases=${BENCH_CASES:-"small large renames removed trash traces traces-kept rm free trim"}
runs=${BENCH_RUNS:-3}

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
[[ " $cases " != *" trash "* || -x $window ]] || fail "no tarnwick-bench-main-window at $window (build it first)"
((EUID == 0)) || fail "needs root to loop-mount the images"
command -v sqlite3 >/dev/null || fail "needs the sqlite3 command"
command -v python3 >/dev/null || fail "needs python3 to count the markers"

scratch_with_mount "$bench_dir"
loop=
trap 'mountpoint -q "$mnt" && umount "$mnt"; [[ -n $loop ]] && losetup -d "$loop"; rm -rf -- "$work"' EXIT
isolate_locations "$work"
export TARNWICK_DRIVES="D=$mnt"

declare -A mkfs=([ext4]="mkfs.ext4 -q -F" [ext4-journal]="mkfs.ext4 -q -F" [xfs]="mkfs.xfs -q -f"
    [btrfs]="mkfs.btrfs -q -f" [vfat]="mkfs.vfat" [exfat]="mkfs.exfat")
declare -A size=([ext4]=64 [ext4-journal]=64 [xfs]=320 [btrfs]=128 [vfat]=64 [exfat]=64)
declare -A options=([ext4]="" [ext4-journal]="data=journal" [xfs]="" [btrfs]="" [vfat]="" [exfat]="")
declare -A fuse=([vfat]="fusefat -o rw+" [exfat]="mount.exfat-fuse")
declare -A title=([small]="shredded, small folder kept" [large]="shredded, large folder kept"
    [renames]="shredded with 7 renames, large folder kept" [removed]="folder shredded whole" [trash]="Trash shredded"
    [traces]="shredded with their traces" [traces-kept]="shredded, traces kept (control)"
    [rm]="rm (control)" [free]="rm, then free space shredded" [trim]="rm, then free space shredded and trimmed"
    [soon]="rm, then free space shredded at once")
sizes=(100 5000 3145728)

# How each filesystem is mounted here: "kernel", "fuse", or empty when it cannot be.
mount_kind() {
    local fs=$1 kernel=$1
    [[ $fs == ext4-journal ]] && kernel=ext4
    command -v "${mkfs[$fs]%% *}" >/dev/null || return 0
    if grep -qw "$kernel" /proc/filesystems || modprobe -q "$kernel" 2>/dev/null; then
        echo kernel
    elif [[ -n ${fuse[$fs]:-} ]] && command -v "${fuse[$fs]%% *}" >/dev/null && [[ -e /dev/fuse ]]; then
        echo fuse
    fi
}

# A file of `size` bytes made of `marker`, on the disk.
write_marked() {
    python3 - "$1" "$2" "$3" <<'EOF'
import os, sys
path, marker, size = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3])
data = (marker * (size // len(marker) + 1))[:size]
with open(path, "wb") as f:
    f.write(data)
    f.flush()
    os.fsync(f.fileno())
EOF
}

# Makes a fresh image of filesystem $1, mounts it, and writes the marked files for case $2 into $folder.
prepare() {
    local fs=$1 case=$2 k
    rm -f "$work/image"
    truncate -s "${size[$fs]}M" "$work/image"
    ${mkfs[$fs]} "$work/image" >/dev/null 2>&1
    if [[ $kind == fuse && $fs == exfat ]]; then
        loop=$(losetup -f --show "$work/image") # exfat-fuse wants a block device
        ${fuse[$fs]} "$loop" "$mnt" >/dev/null 2>&1
    elif [[ $kind == fuse ]]; then
        ${fuse[$fs]} "$work/image" "$mnt" >/dev/null 2>&1
    else
        mount -o "loop${options[$fs]:+,${options[$fs]}}" "$work/image" "$mnt"
    fi
    markers=()
    for k in 0 1 2; do markers+=("TWC${k}x$RANDOM$RANDOM"); done
    name_marker="TWN$RANDOM$RANDOM"
    folder="$mnt/folder"
    mkdir "$folder"
    if [[ $case == large || $case == renames ]]; then
        for ((k = 0; k < 40; k++)); do : >"$folder/other entry $k"; done
    fi
    names=()
    for k in 0 1 2; do
        names+=("$name_marker-${sizes[k]}.txt")
        write_marked "$folder/${names[k]}" "${markers[k]}" "${sizes[k]}"
    done
    [[ $case == traces* ]] && make_traces
    sync
    # As for files that have been there a while: everything written where it lives, the journal or log emptied.
    if [[ $kind == kernel ]]; then fsfreeze -f "$mnt" && fsfreeze -u "$mnt"; fi
}

# What the desktop keeps of the marked files, on the drive: a thumbnail of each in the cache's normal/ folder, named
# by the MD5 of the file's URI (the names need no escaping) and holding a copy of its bytes; an entry of each in
# recently-used.xbel, in the form GTK writes; and one in KDE's RecentDocuments.
make_traces() {
    local cache="$mnt/.cache/thumbnails/normal" data="$mnt/.local/share" k uri
    mkdir -p "$cache" "$data/RecentDocuments"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<xbel version="1.0"\n'
        printf '      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"\n'
        printf '      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"\n>\n'
        for k in 0 1 2; do
            uri="file://$folder/${names[k]}"
            cp "$folder/${names[k]}" "$cache/$(printf %s "$uri" | md5sum | cut -c1-32).png"
            printf '[Desktop Entry]\nName=%s\nType=Link\nURL[$e]=%s\n' "${names[k]}" "$uri" \
                >"$data/RecentDocuments/${names[k]}.desktop"
            printf '  <bookmark href="%s" added="2026-12-25T12:00:00.000000Z" modified="2026-12-25T12:00:00.000000Z"' \
                "$uri"
            printf ' visited="2026-12-25T12:00:00.000000Z">\n    <info>\n      <metadata owner="http://freedesktop.org">\n'
            printf '        <mime:mime-type type="text/plain"/>\n        <bookmark:applications>\n'
            printf '          <bookmark:application name="gedit" exec="&apos;gedit %%u&apos;"'
            printf ' modified="2026-12-25T12:00:00.000000Z" count="1"/>\n'
            printf '        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n'
        done
        printf '</xbel>\n'
    } >"$data/recently-used.xbel"
}

# Moves the marked files into the drive's Trash as a file manager does: the item under files/, its origin in
# info/NAME.trashinfo.
to_trash() {
    local trash="$mnt/.Trash-$(id -u)" k
    mkdir -p "$trash/files" "$trash/info"
    chmod 700 "$trash" 2>/dev/null || true # not on FUSE vfat
    for k in 0 1 2; do
        printf '[Trash Info]\nPath=%s\nDeletionDate=2026-12-25T12:00:00\n' "folder/${names[k]}" \
            >"$trash/info/${names[k]}.trashinfo"
        mv "$folder/${names[k]}" "$trash/files/${names[k]}"
    done
    sync
    if [[ $kind == kernel ]]; then fsfreeze -f "$mnt" && fsfreeze -u "$mnt"; fi
}

# Counts the markers in the raw image: for each of the three contents, the hits and those inside the journal or
# log; then the names outside it and inside it. Blank-separated.
count_markers() {
    python3 - "$work/image" "$1" "$name_marker" "${markers[@]}" <<'EOF'
import bisect, re, subprocess, sys
image, fs, name = sys.argv[1], sys.argv[2], sys.argv[3]
contents = sys.argv[4:]
data = open(image, "rb").read()
journal = []  # byte ranges of the journal or log
if fs.startswith("ext4"):
    head = subprocess.run(["dumpe2fs", "-h", image], capture_output=True, text=True).stdout
    block = int(re.search(r"Block size:\s+(\d+)", head).group(1))
    listing = subprocess.run(["debugfs", "-R", "blocks <8>", image], capture_output=True, text=True).stdout
    journal = [(int(b) * block, (int(b) + 1) * block) for b in listing.split()]
elif fs == "xfs":
    sb = subprocess.run(["xfs_db", "-r", "-c", "sb 0", "-c", "p logstart logblocks blocksize agblocks agblklog",
                         image], capture_output=True, text=True).stdout
    f = {k: int(v) for k, v in re.findall(r"(\w+) = (\d+)", sb)}
    ag, offset = f["logstart"] >> f["agblklog"], f["logstart"] & ((1 << f["agblklog"]) - 1)
    start = (ag * f["agblocks"] + offset) * f["blocksize"]
    journal = [(start, start + f["logblocks"] * f["blocksize"])]
merged = []  # the ranges joined where they touch, in order
for a, b in sorted(journal):
    if merged and a <= merged[-1][1]:
        merged[-1][1] = max(merged[-1][1], b)
    else:
        merged.append([a, b])
starts = [a for a, _ in merged]
def inside(at):
    k = bisect.bisect_right(starts, at) - 1
    return k >= 0 and at < merged[k][1]
def hits(marker, forms=None):
    found = [m.start() for form in (forms or [marker.encode()]) for m in re.finditer(re.escape(form), data)]
    within = sum(inside(at) for at in found)
    return len(found) - within, within
# A name as the filesystem may hold it: as it is, in UTF-16 (exfat holds up to 15 characters of a name in one
# piece), and its first 5 characters in UTF-16 (vfat's long names come in pieces of 5, 6 and 2 characters).
name_forms = [name.encode(), name.encode("utf-16-le"), name[:5].encode("utf-16-le") + b"\x0f"]
# Contents: everywhere, then inside the journal; names: outside, then inside.
counts = [hits(m) for m in contents]
print(*[n for out, within in counts for n in (out + within, within)], *hits(name, name_forms))
EOF
}

# Unmounts and counts the markers (count_markers), then adds how many names were inside the journal or log before
# the case (from `before`).
count() {
    local fs=$1
    if [[ $kind == fuse ]]; then fusermount -u "$mnt" 2>/dev/null || umount "$mnt"; else umount "$mnt"; fi
    # The loop device lets the image go after the unmount returns, and may write its last blocks until then.
    local wait
    for ((wait = 0; wait < 300; wait++)); do
        [[ -z $(losetup -j "$work/image") || -n $loop ]] && break
        sleep 0.1
    done
    if [[ -n $loop ]]; then
        losetup -d "$loop"
        loop=
    fi
    echo "$(count_markers "$fs") ${before[7]}"
}

run_case() {
    local fs=$1 case=$2
    prepare "$fs" "$case"
    [[ $case == trash ]] && to_trash
    # The image as the disk holds it now: the names' copies in the journal before the case.
    read -r -a before <<<"$(count_markers "$fs")"
    case $case in
    small | large) "$tarnwick" "$folder/${names[0]}" "$folder/${names[1]}" "$folder/${names[2]}" >/dev/null 2>&1 ;;
    renames) "$tarnwick" --builtin 3 "$folder/${names[0]}" "$folder/${names[1]}" "$folder/${names[2]}" \
        >/dev/null 2>&1 ;;
    removed) "$tarnwick" "$folder" >/dev/null 2>&1 ;;
    trash) QT_QPA_PLATFORM=offscreen "$window" --trash D >/dev/null 2>&1 ;;
    traces | traces-kept)
        HOME=$mnt XDG_CACHE_HOME="$mnt/.cache" XDG_DATA_HOME="$mnt/.local/share" \
            "$tarnwick" $([[ $case == traces-kept ]] && echo --keep-traces) \
            "$folder/${names[0]}" "$folder/${names[1]}" "$folder/${names[2]}" >/dev/null 2>&1
        ;;
    rm) rm "$folder"/* && sync ;;
    soon)
        make_hive "$tarnwick"
        set_setting TrimFreeSpace 0
        rm "$folder"/* && "$tarnwick" --free-space D >/dev/null 2>&1 || true
        ;;
    free | trim)
        rm "$folder"/* && sync
        make_hive "$tarnwick"
        set_setting TrimFreeSpace "$([[ $case == trim ]] && echo 1 || echo 0)"
        "$tarnwick" --free-space D >/dev/null 2>&1 || true
        ;;
    esac
    count "$fs"
}

# The worst of the runs, each figure on its own.
worst_case() {
    local worst=(0 0 0 0 0 0 0 0 0) result k
    for ((k = 0; k < runs; k++)); do
        read -r -a result <<<"$(run_case "$@")"
        for i in "${!worst[@]}"; do ((result[i] > worst[i])) && worst[i]=${result[i]}; done
    done
    echo "${worst[*]}"
}

# A contents cell: the hits, and how many of them lie in the journal when any do.
content_cell() {
    if (($2 > 0)); then echo "$1 ($2 in the $where)"; else echo "$1"; fi
}

echo "Markers left in the raw image, the worst of $runs runs, Linux $(uname -r): the contents of each file (and"
echo "how many of those hits lie in the journal), the names of the three outside the journal (ext4) or log (xfs), and"
echo "the names inside it before and after the case; the default template is \"Basic Shred\" (one pass of zeros, one"
echo "rename, cut):"
for fs in $filesystems; do
    kind=$(mount_kind "$fs")
    echo
    if [[ -z $kind ]]; then
        echo "**$fs**: cannot be mounted here."
        continue
    fi
    echo "**$fs**$([[ $kind == fuse ]] && echo " (through FUSE: ${fuse[$fs]%% *})"):"
    echo
    echo "| case | 100 B | 5,000 B | 3 MiB | names | names in the journal or log, before → after |"
    echo "|---|---|---|---|---|---|"
    for case in $cases; do
        read -r -a cell <<<"$(worst_case "$fs" "$case")"
        journal="${cell[8]} → ${cell[7]}"
        where=$([[ $fs == xfs ]] && echo log || echo journal)
        [[ $fs == ext4* || $fs == xfs ]] || journal="(none)"
        echo "| ${title[$case]} | $(content_cell "${cell[0]}" "${cell[1]}") | $(content_cell "${cell[2]}" "${cell[3]}")" \
            "| $(content_cell "${cell[4]}" "${cell[5]}") | ${cell[6]} | $journal |"
    done
done
