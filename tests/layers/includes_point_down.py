#!/usr/bin/env python3
"""Fails, naming the file and line, on an include that points up the layers or across programs.

console/'s layer folders, in order: a file includes only its own folder and those before it. The
headers at console/'s top are the programs' and include any layer; nothing in console/ includes
them. The folders some programs share (converter/, drawing/) include console/ and themselves; a
program includes console/, those and its own folder; lpt2pdf/ includes only its own folder, since
it links no console library.

Usage: includes_point_down.py SOURCE_ROOT LAYER... -- PROGRAM...
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".cpp"}
SHARED_FOLDERS = ("converter", "drawing")  # of more than one program
STANDALONE_PROGRAMS = {"lpt2pdf"}  # link no console library


def project_folder(path):
    """The top folder of a project header, or None for one of a system or a test."""
    parts = pathlib.PurePosixPath(path).parts
    return parts[0] if len(parts) > 1 else None


def console_layer(path):
    """The layer folder of a console/ path, "" for the headers at console/'s top."""
    parts = pathlib.PurePosixPath(path).parts
    return parts[1] if len(parts) > 2 else ""


def problem(source, included, layers, programs):
    """Why `source` may not include `included`, or None when it may."""
    home, target = project_folder(source), project_folder(included)
    if target is None:
        return None
    if home == "console":
        if target != "console":
            return "the library includes nothing outside console/"
        here, there = console_layer(source), console_layer(included)
        if here == "":
            return None
        if here not in layers:
            return f"{here}/ is not one of the layers {' '.join(layers)}"
        if there == "":
            return f"the layers never include console/'s top headers (this is {here}/)"
        if there not in layers:
            return f"{there}/ is not one of the layers {' '.join(layers)}"
        if layers.index(there) > layers.index(here):
            return f"{there}/ is above {here}/ in the layers"
        return None
    if home in SHARED_FOLDERS:
        if target in ("console", home):
            return None
        return f"{home}/ includes only console/ and itself"
    if home in STANDALONE_PROGRAMS:
        return None if target == home else f"{home}/ links no console library"
    if home in programs:
        if target in ("console", home, *SHARED_FOLDERS):
            return None
        if target in programs:
            return f"one program ({home}/) includes another's ({target}/)"
    return None


def main():
    root = pathlib.Path(sys.argv[1])
    separator = sys.argv.index("--")
    layers = sys.argv[2:separator]
    programs = sys.argv[separator + 1:]
    faults = []
    for folder in ["console", *SHARED_FOLDERS, *programs]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            source = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                why = problem(source, match.group(1), layers, programs)
                if why:
                    faults.append(f"{source}:{number}: includes {match.group(1)}: {why}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
