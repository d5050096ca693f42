#!/usr/bin/env bash
# Installs the build into a temporary prefix whose path holds blanks, quotes, a dollar and a percent sign, checks
# Dolphin's service menu and Nemo's action as those file managers read them, runs each one's "Shred with Tarnwick"
# on awkwardly named files as the file manager would (launch-as-file-manager.py), and starts Nemo and Dolphin once
# each to see them offer the action (file-manager-lists-the-action).
set -euo pipefail
build="$1"
here="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-actions-XXXXXX")"
trap 'rm -rf -- "$scratch"' EXIT
fail() {
    echo "file-manager-actions: $*" >&2
    exit 1
}
. "$here/../../tools/isolated-environment"

prefix="$scratch/pre fix 'single' \"double\" 100% \$HOME"
cmake --install "$build" --prefix "$prefix" >/dev/null
menu="$prefix/share/kio/servicemenus/example.tarnwick.Tarnwick.desktop"
action="$prefix/share/nemo/actions/example.tarnwick.Tarnwick.nemo_action"
desktop-file-validate "$menu" || fail "the service menu is not a valid desktop entry"
[ -x "$menu" ] || fail "the service menu is not executable"
# Settings with the question before shredding switched off: nobody is there to answer it.
"$prefix/bin/tarnwick-shred" "$scratch/not-there" >/dev/null || true
no_delete_prompt
"$here/launch-as-file-manager.py" --scratch "$scratch" dolphin "$menu" nemo "$action"

# Nemo and Dolphin themselves, started once on a file, offer the action of the prefix (the system's data folders
# stay behind it, for the file managers' own files), and choosing it shreds that file. An installed package's action of the same name would
# answer for it, so the check is left out while the package is installed.
if [ -e /usr/share/nemo/actions/example.tarnwick.Tarnwick.nemo_action ]; then
    echo "file-manager-actions: the package is installed: the file managers are not started"
    exit 0
fi
# Each is given a file whose name holds blanks, quotes and a percent sign, in a folder that also holds files named
# like its pieces: the chosen file must go and the others stay.
chosen="it's a \"100%\" file"
# Dolphin's launcher (KIO of Debian 12) does not read "%%" inside a quoted word as one percent sign, as desktop
# entries write it, and starts nothing for such a program path: Dolphin gets a prefix of its own without one. The
# names of the chosen files may hold any character.
dolphin_prefix="$scratch/pre fix 'single' \"double\" \$HOME"
cmake --install "$build" --prefix "$dolphin_prefix" >/dev/null
for manager in nemo dolphin; do
    data="$prefix/share"
    [ "$manager" = nemo ] || data="$dolphin_prefix/share"
    shown="$scratch/shown by $manager"
    mkdir -p "$shown"
    for name in "$chosen" "it's" a '"100%"' file; do
        echo secret >"$shown/$name"
    done
    status=0
    XDG_DATA_DIRS="$data:/usr/share" CHOOSE=1 "$here/file-manager-lists-the-action" "$manager" "$shown" "$chosen" ||
        status=$?
    case $status in
    0) ;;
    77) echo "file-manager-actions: $manager is not started: it or the tools to run it without a desktop are missing" ;;
    *) fail "$manager does not offer the action, or choosing it did not shred the file" ;;
    esac
    if [ "$status" -eq 0 ]; then
        left="$(cd "$shown" && ls -A | sort | tr '\n' '/')"
        [ "$left" = "\"100%\"/a/file/it's/" ] || fail "$manager: the folder holds $left"
    fi
done
