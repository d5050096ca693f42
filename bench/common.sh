# What the benchmark scripts share; sourced by each, with `bench_name` set first.
#   fail TEXT...            says why the benchmark could not run, and exits with 2
#   bench_build_dir [DIR]   the build folder given, or build-bench beside this folder, as a full path
#   isolate_locations DIR   points the settings, HOME, the XDG folders and both message buses into DIR, so that
#                           nothing the programs do reaches the user's own
#   scratch_with_mount DIR  makes a scratch folder $work in DIR with an empty mount point $mnt in it; both go at the
#                           end, unmounted first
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
