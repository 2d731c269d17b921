#!/usr/bin/env python3
"""The platform's layers depend on the layers below them only.

Bottom-up: core; crypto; store; files; bios; net; process; win; then the
platform's programs and test support. A part's sources include no header from a subfolder of a part above
it (the public headers directly in platform/ are the platform's interface and
may be included anywhere), and a part's library needs no symbol that only a
library above it defines.

    platform_layers_test.py SOURCE_DIR NM LIBRARY...
LIBRARY: the libraries of the layers above, bottom-up.
"""
import os
import re
import subprocess
import sys

LAYERS = [["core"], ["crypto"], ["store"], ["files"], ["bios"], ["net"], ["process"], ["win"], ["btrieve", "nwwin"],
          ["zcmd", "zdos", "standins", "kov", "testing"]]
INCLUDE = re.compile(r'^\s*#\s*include\s*"platform/([^/"]+)/[^"]*"')


def layer_of(part):
    for level, parts in enumerate(LAYERS):
        if part in parts:
            return level
    return None


def include_problems(root):
    problems = []
    platform = os.path.join(root, "platform")
    for part in sorted(os.listdir(platform)):
        level = layer_of(part)
        if level is None:
            continue
        for folder, dirs, files in os.walk(os.path.join(platform, part)):
            if "tests" in os.path.relpath(folder, platform).split(os.sep):
                continue  # tests use the whole platform
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        other = layer_of(m.group(1))
                        if other is not None and other > level:
                            problems.append(f"{os.path.relpath(path, root)}:{number}: {part} includes "
                                            f"platform/{m.group(1)}/, a part above it")
    return problems


def symbols(nm, library, defined):
    args = [nm, "--defined-only" if defined else "--undefined-only", library]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if defined and len(fields) == 3 and fields[1] in "TDBRVWu":
            names.add(fields[2])
        elif not defined and len(fields) >= 2 and fields[-2] in "Uw":
            names.add(fields[-1])
    return names


def link_problems(nm, libraries):
    problems = []
    defined = [symbols(nm, lib, True) for lib in libraries]
    for low, lib in enumerate(libraries):
        needed = symbols(nm, lib, False) - defined[low]
        for high in range(low + 1, len(libraries)):
            upward = sorted(needed & defined[high])
            for name in upward[:10]:
                problems.append(f"{os.path.basename(lib)} needs {name} from {os.path.basename(libraries[high])}")
    return problems


def main():
    if len(sys.argv) < 4:
        print(__doc__.strip().splitlines()[-2].strip())
        return 2
    root, nm, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = include_problems(root) + link_problems(nm, libraries)
    for p in problems:
        print(p)
    print(f"{len(problems)} dependencies point up")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
