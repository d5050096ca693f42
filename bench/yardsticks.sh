#!/usr/bin/env bash
# The engine's and the window's speed and memory against their yardsticks, every case in one run: reading the last
# pass back, the default and the seven-pass templates on many small files against GNU shred, the CPU a file costs,
# the window's peak memory at 100,000 rows, and free space against a direct dd fill. Whole processes; caches dropped
# before every timed run; every case a median of paired rounds that take turns at going first. Wants root (dropping
# caches, loop-mounting).
#
# Usage: bench/yardsticks.sh [BUILD_DIR]      (default: build-bench beside this folder)
# Settings, from the environment:
#   BENCH_DIR      folder on the disk to measure (default: BUILD_DIR); a scratch folder is made inside it
#   BENCH_REPEATS  paired rounds of every case; the median counts (default 3)
#   BENCH_MIB      size of the big file and of the free-space image in MiB (default 1024)
#   BENCH_COUNTS   the file counts of the default template's case (default "1000 10000 100000")
#   BENCH_FILES    the files of the read-back and CPU cases (default 10000)
#   BENCH_ROWS     the window's rows (default 100000)
#   BENCH_ONLY     the cases to run, by number, blank-separated (default all: 1 2 3 4 5 6 7 8)
# Exit status: 0 every target met, 1 some target missed, 2 the benchmark could not run.
set -euo pipefail

bench_name=yardsticks
source "$(dirname "$0")/common.sh"
build=$(bench_build_dir "${1:-}")
tarnwick="$build/src/cli/tarnwick-shred"
ravelin="$build/src/ui/main/ravelin"
bench_dir=${BENCH_DIR:-"$build"}
repeats=${BENCH_REPEATS:-3}
big_mib=${BENCH_MIB:-1024}
counts=${BENCH_COUNTS:-"1000 10000 100000"}
files=${BENCH_FILES:-10000}
rows=${BENCH_ROWS:-100000}
only=" ${BENCH_ONLY:-1 2 3 4 5 6 7 8} "

# Template records: name, description, passes ("0000" a zero byte, "????" random bytes), renames, truncate flag.
record_random="006Random000001????00001.0"
record_zero="004Zero000001000000001.0"

[[ -x $tarnwick ]] || fail "no tarnwick-shred at $tarnwick (build it first)"
((EUID == 0)) || fail "needs root to drop caches and to loop-mount"
for program in shred dd mkfs.ext4 sqlite3 /usr/bin/time xargs; do
    command -v "$program" >/dev/null || fail "$program is missing"
done
((repeats >= 1)) || fail "BENCH_REPEATS takes at least 1"

scratch_with_mount "$bench_dir"
isolate_locations "$work"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
make_hive "$tarnwick"
# The window as a user who switched the questions and notices off has it; free space without the trim.
for name in ShowDeletePrompt ShowFinishedPrompt ShowMsg1 ShowMsg2 ShowMsg3 ShowMsg4 ShowMsg5 ShowMsg6 TrimFreeSpace; do
    set_setting "$name" 0
done

declare -A times cpu peak
# timed LABEL COMMAND...: one run with the caches dropped first; keeps its wall time, its CPU time (user + system)
# and its peak memory. A failing run stops the benchmark.
timed() {
    local label=$1 start end
    shift
    drop_caches
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" ||
        { cat "$work/err.txt" >&2; fail "$label failed: $*"; }
    end=$EPOCHREALTIME
    times[$label]+="$(seconds_since "$start" "$end") "
    # xargs reports its children's times and the largest child's memory.
    read -r user system kib < <(tail -1 "$work/time.txt")
    cpu[$label]+="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }') "
    if [[ -z ${peak[$label]:-} ]] || ((kib > ${peak[$label]})); then
        peak[$label]=$kib
    fi
}

# make_files DIR COUNT PER_FOLDER: COUNT files of 4 KiB with random contents in folders of PER_FOLDER, on the disk;
# their paths, NUL-separated, in DIR.list.
make_files() {
    local dir=$1 count=$2 per=$3 f
    rm -rf -- "$dir"
    mkdir -p "$dir"
    for ((f = 0; f * per < count; f++)); do
        mkdir "$dir/d$f"
        head -c $((per * 4096)) /dev/urandom | (cd "$dir/d$f" && split -b 4096 -a 6 -d - f)
    done
    find "$dir" -type f -print0 | head -z -n "$count" >"$dir.list"
    find "$dir" -type f -print0 | tail -z -n +$((count + 1)) | xargs -0 -r rm -f --
    sync
}
# Both programs get the same paths through xargs, in command lines as long as the system takes:
#   timed LABEL "${over[@]}" DIR.list PROGRAM ARGS...
over=(xargs -0 -s 1000000 -a)

echo "== Machine"
echo "  cpu:      $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores"
echo "  load:     $(cut -d' ' -f1-3 /proc/loadavg) at the start (1, 5, 15 minutes)"
echo "  kernel:   $(uname -sr)"
echo "  disk:     $(findmnt -n -o SOURCE,FSTYPE,OPTIONS -T "$work")"
echo "  programs: $(shred --version | head -1), $(dd --version | head -1)"
echo "  method:   median of $repeats paired rounds a case, taking turns at going first; caches dropped before each run"
echo

# 1, 2: the last pass read back, 1 GiB, against the same run without it plus a direct read of the file.
if [[ $only == *" 1 "* || $only == *" 2 "* ]]; then
    big="$work/big"
    dd if=/dev/zero bs=1M count="$big_mib" status=none | tr '\0' '\125' >"$big"
    sync
    for c in 1 2; do
        [[ $only == *" $c "* ]] || continue
        record=$([[ $c == 1 ]] && echo "$record_random" || echo "$record_zero")
        what=$([[ $c == 1 ]] && echo "random" || echo "zero")
        for ((r = 1; r <= repeats; ++r)); do
            for ((k = 0; k < 3; ++k)); do
                case $(((r + k) % 3)) in
                0) timed "verify $what" "$tarnwick" --keep --verify --record "$record" "$big" ;;
                1) timed "plain $what" "$tarnwick" --keep --record "$record" "$big" ;;
                2) timed "dd read $what" dd if="$big" of=/dev/null bs=4M iflag=direct status=none ;;
                esac
            done
        done
        v=$(median_time "verify $what") p=$(median_time "plain $what") d=$(median_time "dd read $what")
        echo "  $c. --verify, ${big_mib} MiB, one $what pass: $v s; without --verify $p s; dd direct read $d s"
        verdict "$c. --verify, one $what pass / (without + dd read)" "$(awk -v v="$v" -v p="$p" -v d="$d" \
            'BEGIN { printf "%.3f", v / (p + d) }')" 1.1 "$v s against $p s + $d s"
    done
    rm -f -- "$big"
fi

# 3: the last pass read back, 10,000 files of 4 KiB, the default template.
if [[ $only == *" 3 "* ]]; then
    for ((r = 1; r <= repeats; ++r)); do
        for ((k = 0; k < 2; ++k)); do
            make_files "$work/small" "$files" 100
            if (((r + k) % 2 == 0)); then
                timed "verify small" "${over[@]}" "$work/small.list" "$tarnwick" --builtin 1 --verify
            else
                timed "plain small" "${over[@]}" "$work/small.list" "$tarnwick" --builtin 1
            fi
        done
    done
    v=$(median_time "verify small") p=$(median_time "plain small")
    echo "  3. --verify, $files x 4 KiB, Basic Shred: $v s; without --verify $p s"
    verdict "3. --verify, $files x 4 KiB / without" "$(awk -v v="$v" -v p="$p" 'BEGIN { printf "%.3f", v / p }')" \
        1.4 "$v s against $p s"
fi

# pair CASE TEMPLATE COUNT PER_FOLDER SHRED_ARGS...: tarnwick-shred with a built-in template against GNU shred on the
# same files, made afresh for every run.
pair() {
    local c=$1 builtin=$2 count=$3 per=$4 label
    shift 4
    label="$count files, $per a folder"
    for ((r = 1; r <= repeats; ++r)); do
        for ((k = 0; k < 2; ++k)); do
            make_files "$work/small" "$count" "$per"
            if (((r + k) % 2 == 0)); then
                timed "tarnwick $c $label" "${over[@]}" "$work/small.list" "$tarnwick" --builtin "$builtin"
            else
                timed "shred $c $label" "${over[@]}" "$work/small.list" shred "$@"
            fi
        done
    done
    local t s
    t=$(median_time "tarnwick $c $label") s=$(median_time "shred $c $label")
    verdict "$c. template $builtin, $label / shred $*" "$(awk -v t="$t" -v s="$s" 'BEGIN { printf "%.3f", t / s }')" \
        1.0 "$t s against $s s"
}

# 4: the default template ("Basic Shred": one pass, one rename) against shred -n1 --remove=unlink.
if [[ $only == *" 4 "* ]]; then
    for count in $counts; do
        pair 4 1 "$count" 100 -n1 --remove=unlink
    done
    pair 4 1 1000 1000 -n1 --remove=unlink
fi

# 5: seven passes and seven renames against shred -n7 -u.
if [[ $only == *" 5 "* ]]; then
    pair 5 3 2000 100 -n7 -u
fi

# 6: CPU per file on tmpfs, one random pass without renames, against shred -n1 --remove=unlink. The CPU time of a
# run (user + system, xargs and its children) to the millisecond, from the shell's own count of its children; then,
# where strace is found, one uncounted run of each under it for the system calls a file.
if [[ $only == *" 6 "* ]]; then
    # cpu_time LABEL COMMAND...: keeps the CPU time of one run. A failing run stops the benchmark.
    cpu_time() {
        local label=$1 line
        shift
        line=$(bash -c '"$@" >"$0" 2>"$0.err" || exit; times' "$work/out.txt" "$@" | tail -1) ||
            { cat "$work/out.txt.err" >&2; fail "$label failed: $*"; }
        # The children's user and system time, as "0m0.087s 0m0.124s".
        cpu[$label]+="$(awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/)
            printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' <<<"$line") "
    }
    tarnwick_random=("$tarnwick" --record "$record_random")
    shred_one=(shred -n1 --remove=unlink)
    mount -t tmpfs -o size=256m tmpfs "$mnt"
    for ((r = 1; r <= repeats; ++r)); do
        for ((k = 0; k < 2; ++k)); do
            make_files "$mnt/small" "$files" 100
            if (((r + k) % 2 == 0)); then
                cpu_time "tmpfs tarnwick" "${over[@]}" "$mnt/small.list" "${tarnwick_random[@]}"
            else
                cpu_time "tmpfs shred" "${over[@]}" "$mnt/small.list" "${shred_one[@]}"
            fi
        done
    done
    calls=""
    if command -v strace >/dev/null; then
        for program in tarnwick_random shred_one; do
            declare -n command=$program
            make_files "$mnt/small" "$files" 100
            strace -f -c -o "$work/strace.txt" "${over[@]}" "$mnt/small.list" "${command[@]}" >/dev/null
            calls+="$(awk -v n="$files" '$NF == "total" { printf "%.1f", $4 / n }' "$work/strace.txt") "
            unset -n command
        done
        read -r tc sc <<<"$calls"
        calls="; system calls a file $tc against $sc"
    fi
    umount "$mnt"
    t=$(median "${cpu[tmpfs tarnwick]}") s=$(median "${cpu[tmpfs shred]}")
    echo "  6. CPU, $files x 4 KiB on tmpfs: tarnwick-shred $t s, shred $s s$calls"
    verdict "6. CPU a file on tmpfs, one random pass / shred -n1" \
        "$(awk -v t="$t" -v s="$s" 'BEGIN { printf "%.3f", t / s }')" 1.1 "$t s against $s s of CPU$calls"
fi

# 7: the window's peak memory with 100,000 rows (ravelin DIR on tmpfs: every file a row, shredded, closed).
if [[ $only == *" 7 "* ]]; then
    if [[ -x $ravelin ]]; then
        mount -t tmpfs -o size=1g tmpfs "$mnt"
        for ((r = 1; r <= repeats; ++r)); do
            mkdir "$mnt/rows"
            head -c $((rows * 4096)) /dev/urandom | (cd "$mnt/rows" && split -b 4096 -a 6 -d - f)
            timed "window" "$ravelin" "$mnt/rows"
            [[ ! -e $mnt/rows ]] || fail "ravelin left files"
        done
        umount "$mnt"
        m=$(awk -v k="${peak[window]}" 'BEGIN { printf "%.1f", k / 1024 }')
        echo "  7. the window at $rows rows: $(median_time window) s, peak $m MiB"
        verdict "7. window peak memory at $rows rows, MiB" "$m" 64 "highest of $repeats runs"
    else
        echo "  7. skipped: no ravelin at $ravelin"
    fi
fi

# 8: free space of an ext4 image, "Basic Shred" without the trim, against dd filling it directly, then sync.
if [[ $only == *" 8 "* ]]; then
    truncate -s "${big_mib}M" "$work/image"
    mkfs.ext4 -q -F "$work/image"
    mount -o loop "$work/image" "$mnt"
    export TARNWICK_DRIVES="D=$mnt"
    for ((r = 1; r <= repeats; ++r)); do
        for ((k = 0; k < 2; ++k)); do
            if (((r + k) % 2 == 0)); then
                timed "free space" sh -c '"$1" --builtin 1 --free-space D && sync' - "$tarnwick"
                [[ ! -e $mnt/SSTEMP ]] || fail "the free-space run left its work folder"
            else
                timed "dd fill" sh -c 'dd if=/dev/zero of="$1/fill" bs=4M oflag=direct status=none; sync' - "$mnt"
                rm -f -- "$mnt/fill"
                sync
            fi
        done
    done
    umount "$mnt"
    f=$(median_time "free space") d=$(median_time "dd fill")
    echo "  8. free space of a ${big_mib} MiB ext4 image: $f s; dd fill $d s"
    verdict "8. free space, Basic Shred without trim / dd fill oflag=direct" \
        "$(awk -v f="$f" -v d="$d" 'BEGIN { printf "%.3f", f / d }')" 1.1 "$f s against $d s"
fi

echo
echo "== Summary (load $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
printf '%s\n' "${verdicts[@]}"
((status == 0)) && echo "targets met" || echo "a target missed"
exit $status
