#!/usr/bin/python3
"""Runs "Shred with Tarnwick" of a file manager's action file the way that file manager runs it, on chosen files
whose names hold blanks, quotes, dollars and percent signs, in a folder that also holds files named like the pieces
of those names. The chosen files must be gone and every other file must stay: a path split at a blank or unquoted
wrongly would hit one of the others, or none.

    launch-as-file-manager.py --scratch FOLDER KIND FILE [KIND FILE]...

KIND is dolphin (a service menu: a desktop entry whose action's Exec is expanded as the desktop entry rules say),
nemo (a Nemo action: each path escaped with backslashes into the command line) or thunar (the command of a custom
action in uca.xml, each path quoted as the shell quotes it). The program named must shred the paths it is given
and end by itself; every location it uses is the caller's to set.
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from gi.repository import GLib

CHOSEN = ["one two.txt", "it's \"quoted\" 100%.txt", "$HOME `x` \\n.txt"]
OTHERS = ["one", "two.txt", "it's", "100%.txt", "quoted", "x", "HOME"]


def expand_percent(command, paths, quote):
    """%F becomes the paths, each quoted by `quote`, %% a percent sign; other field codes go."""
    def replace(match):
        code = match.group(1)
        if code == "%":
            return "%"
        if code == "F":
            return " ".join(quote(path) for path in paths)
        return ""
    return re.sub(r"%(.)", replace, command)


def nemo_escape(path):
    return re.sub(r"([^A-Za-z0-9/._-])", r"\\\1", path)


def command_line(kind, file, paths):
    if kind == "dolphin":
        keys = GLib.KeyFile()
        keys.load_from_file(file, GLib.KeyFileFlags.NONE)
        actions = keys.get_string_list("Desktop Entry", "Actions")
        assert actions == ["shred"], f"{file}: Actions is {actions}"
        assert keys.get_string("Desktop Action shred", "Name") == "Shred with Tarnwick"
        exec_line = keys.get_string("Desktop Action shred", "Exec")
        return expand_percent(exec_line, paths, GLib.shell_quote)
    if kind == "nemo":
        keys = GLib.KeyFile()
        keys.load_from_file(file, GLib.KeyFileFlags.NONE)
        assert keys.get_string("Nemo Action", "Name") == "Shred with Tarnwick"
        assert keys.get_string("Nemo Action", "Selection").lower() == "notnone"
        assert keys.get_string("Nemo Action", "Extensions") == "any;"
        return expand_percent(keys.get_string("Nemo Action", "Exec"), paths, nemo_escape)
    if kind == "thunar":
        ours = [action for action in ElementTree.parse(file).getroot().iter("action")
                if action.findtext("unique-id", "").startswith("tarnwick-")]
        assert len(ours) == 1, f"{file}: {len(ours)} actions of ours"
        assert ours[0].findtext("name") == "Shred with Tarnwick"
        return expand_percent(ours[0].findtext("command"), paths, GLib.shell_quote)
    raise SystemExit(f"unknown kind {kind}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scratch", required=True)
    parser.add_argument("actions", nargs="+")
    arguments = parser.parse_args()
    if len(arguments.actions) % 2:
        raise SystemExit("KIND FILE pairs expected")
    for at in range(0, len(arguments.actions), 2):
        kind, file = arguments.actions[at:at + 2]
        folder = pathlib.Path(arguments.scratch) / f"chosen by {kind}"
        folder.mkdir()
        for name in CHOSEN + OTHERS:
            (folder / name).write_text("secret\n")
        paths = [str(folder / name) for name in CHOSEN]
        ok, argv = GLib.shell_parse_argv(command_line(kind, file, paths))
        assert ok
        # The file manager starts the command in the folder it shows.
        result = subprocess.run(argv, cwd=folder, timeout=120, capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(f"{kind}: {argv[0]} ended with {result.returncode}: {result.stderr}")
        left = sorted(os.listdir(folder))
        if left != sorted(OTHERS):
            raise SystemExit(f"{kind}: the folder holds {left}, not {sorted(OTHERS)}")
        print(f"{kind}: the chosen files went, the others stayed")


if __name__ == "__main__":
    sys.exit(main())
