# What the benchmark scripts share; sourced by each, with `bench_name` set first.
#   fail TEXT...            says why the benchmark could not run, and exits with 2
#   bench_build_dir [DIR]   the build folder given, or build-bench beside this folder, as a full path
#   isolate_locations DIR   points the settings, HOME, the XDG folders and both message buses into DIR, so that
#                           nothing the programs do reaches the user's own
#   scratch_with_mount DIR  makes a scratch folder $work in DIR with an empty mount point $mnt in it; both go at the
#                           end, unmounted first
#   median NUMBER...        the median of the numbers given, one or several (blank-separated) in each argument; of an
#                           even count, the mean of the middle two
#   median_time CASE        the median of the times of CASE, kept blank-separated in the array times[CASE]
#   seconds_since START [END]  the seconds from START, a time taken from $EPOCHREALTIME, until END (another) or now
#   drop_caches             writes what is waiting to the disks, then drops the page cache where that is allowed (root)
#   can_drop_caches         whether drop_caches drops the page cache here
#   make_hive PROGRAM       starts the tarnwick-shred at PROGRAM once, which makes the hive with its settings
#   set_setting NAME TEXT   stores a text setting in the hive at $TARNWICK_REGISTRY, as the programs store one
#   verdict TEXT VALUE [TARGET [NOTE]]  prints one line of the results: VALUE, and with a TARGET whether VALUE is at
#                           most TARGET ("met" or "MISSED"). Every figure judged is one where less is better (a time,
#                           a cost or a size, or such a figure of ours over the yardstick's); a miss sets `status` to
#                           1. The lines are also kept in the array `verdicts`, for a summary at the end.
fail() {
    echo "$bench_name: $*" >&2
    exit 2
}

bench_build_dir() {
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    (cd "${1:-"$here/../build-bench"}" && pwd)
}

isolate_locations() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
    chmod 700 "$dir/runtime"
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
        XDG_RUNTIME_DIR="$dir/runtime" TARNWICK_REGISTRY="$dir/config/registry.sqlite3" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-bus"
}

scratch_with_mount() {
    work=$(mktemp -d "$1/$bench_name.XXXXXX")
    mnt="$work/mnt"
    mkdir -p "$mnt"
    trap 'mountpoint -q "$mnt" && umount "$mnt"; rm -rf -- "$work"' EXIT
}

median() {
    printf '%s\n' "$@" | tr ' ' '\n' | grep . | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

median_time() {
    median "${times[$1]}"
}

seconds_since() {
    awk -v s="$1" -v e="${2:-$EPOCHREALTIME}" 'BEGIN { printf "%.4f", e - s }'
}

can_drop_caches() {
    [[ -w /proc/sys/vm/drop_caches ]]
}

drop_caches() {
    sync
    if can_drop_caches; then
        echo 3 >/proc/sys/vm/drop_caches
    fi
}

make_hive() {
    # Asked to shred a path that is not there, it makes the hive (--list-drives does not read the settings).
    "$1" -- "$TARNWICK_REGISTRY.missing" >/dev/null 2>&1 || true
}

set_setting() {
    command -v sqlite3 >/dev/null || fail "needs the sqlite3 command to change a setting"
    sqlite3 "$TARNWICK_REGISTRY" "INSERT OR REPLACE INTO reg_values (path, name, type, data) VALUES \
        ('HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwick', '$1', 1, CAST('$2' AS BLOB) || x'00')"
}

status=0
verdicts=()
verdict() {
    local text=$1 value=$2 target=${3:-} note=${4:-} line
    if [[ -z $target ]]; then
        line=$(printf '  %-66s %8.3f' "$text" "$value")
    elif awk -v v="$value" -v t="$target" 'BEGIN { exit !(v <= t) }'; then
        line=$(printf '  %-66s %8.3f   target <= %-6s met' "$text" "$value" "$target")
    else
        line=$(printf '  %-66s %8.3f   target <= %-6s MISSED' "$text" "$value" "$target")
        status=1
    fi
    if [[ -n $note ]]; then
        line+=" ($note)"
    fi
    verdicts+=("$line")
    echo "$line"
}
