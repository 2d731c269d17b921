#!/usr/bin/env python3
"""The boundary between the system and the platform, checked on the sources.

The system (every top-level folder but platform/, bench/, examples/ and the
tree's own docs/, scripts/) reaches the host only through the platform's public
headers, the ones directly in platform/. Its code, tests aside, includes no
header of the host's operating system, no header that reaches the host's files,
console, environment, clock or threads, and calls none of <cstdio>'s file and
console functions. Its tests (tests/, testing/ and fuzz/ folders) may use the
host, and the test support in platform/testing/, but no other platform header.
docs/architecture.md lists every public header, and no other.

    system_boundary_test.py SOURCE_DIR
Prints each violation as FILE:LINE: reason, and fails when there is one.
"""
import os
import re
import sys

NOT_SYSTEM = {"platform", "bench", "examples", "docs", "scripts"}
TEST_FOLDERS = {"tests", "testing", "fuzz"}

# Headers of the host's operating system, and standard headers whose purpose is
# to reach the host (files, streams on the console, threads, the clock, signals).
HOST_HEADER_PREFIXES = ("sys/", "linux/", "netinet/", "arpa/", "net/", "asm/", "bits/")
HOST_HEADERS = {
    "unistd.h", "fcntl.h", "dirent.h", "termios.h", "pty.h", "poll.h", "spawn.h", "signal.h",
    "pthread.h", "dlfcn.h", "pwd.h", "grp.h", "netdb.h", "sched.h", "semaphore.h", "syslog.h",
    "utime.h", "glob.h", "fnmatch.h", "wordexp.h", "libgen.h", "ftw.h", "mqueue.h", "aio.h",
    "err.h", "utmp.h", "curses.h", "ncurses.h", "stdio.h", "time.h", "setjmp.h",
    "fstream", "filesystem", "iostream", "istream", "ostream", "syncstream", "thread", "mutex",
    "shared_mutex", "condition_variable", "future", "semaphore", "latch", "barrier", "stop_token",
    "chrono", "ctime", "csignal", "csetjmp", "clocale", "locale",
}
# Functions and objects of <cstdio> and <cstdlib> that reach the host's files,
# console, environment or shell. snprintf and friends are fine.
HOST_CALLS = re.compile(
    r"(?<![\w.>])(?:std::)?(fopen|freopen|fdopen|fclose|tmpfile|tmpnam|popen|pclose|fprintf|vfprintf|"
    r"fputs|fputc|putc|fgets|fgetc|getc|fread|fwrite|fscanf|fseek|ftell|fflush|printf|vprintf|scanf|"
    r"puts|putchar|getchar|perror|getenv|setenv|putenv|unsetenv|system)\s*\(")
HOST_OBJECTS = re.compile(r"(?<![\w.>])(?:std::)?(stdin|stdout|stderr|cin|cout|cerr|clog)\b")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def strip_comments_and_strings(text):
    """The code of a file with comments and string literals blanked, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def system_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or top in NOT_SYSTEM or not os.path.isdir(path):
            continue
        for folder, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h", ".hpp", ".cc")):
                    yield os.path.join(folder, name)


def is_public_platform_header(relative):
    return os.path.dirname(relative) == "platform"


def check_file(root, path):
    relative_file = os.path.relpath(path, root)
    parts = relative_file.split(os.sep)
    is_test = any(p in TEST_FOLDERS for p in parts[:-1])
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    problems = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, name = m.groups()
        if kind == '"':
            # Where the include resolves: beside the file, else from the source root.
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            target = beside if os.path.exists(beside) else os.path.normpath(os.path.join(root, name))
            relative = os.path.relpath(target, root)
            if relative.split(os.sep)[0] == "platform" and not is_public_platform_header(relative):
                if not (is_test and relative.startswith(os.path.join("platform", "testing") + os.sep)):
                    problems.append((number, f'includes "{name}", a header of the platform\'s own'))
        elif not is_test and (name in HOST_HEADERS or name.startswith(HOST_HEADER_PREFIXES)):
            problems.append((number, f"includes <{name}>, which reaches the host"))
    if not is_test:
        code = strip_comments_and_strings(text)
        for number, line in enumerate(code.splitlines(), 1):
            for m in list(HOST_CALLS.finditer(line)) + list(HOST_OBJECTS.finditer(line)):
                problems.append((number, f"uses {m.group(0).rstrip('( ')}, which reaches the host"))
    return [f"{relative_file}:{n}: {why}" for n, why in problems]


def documented_header_problems(root):
    """Public headers missing from docs/architecture.md's list, or listed but gone."""
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.find("### The system's boundary")
    end = text.find("\n#", start + 1)
    if start < 0:
        return ["docs/architecture.md: no section \"The system's boundary\""]
    listed = set(re.findall(r"`(platform/[\w.]+\.h)`", text[start:end]))
    present = {f"platform/{name}" for name in os.listdir(os.path.join(root, "platform")) if name.endswith(".h")}
    problems = [f"docs/architecture.md: public header {h} is not listed" for h in sorted(present - listed)]
    problems += [f"docs/architecture.md: lists {h}, which is not a public header" for h in sorted(listed - present)]
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-3].strip())
        return 2
    root = os.path.abspath(sys.argv[1])
    checked, problems = 0, []
    for path in system_files(root):
        checked += 1
        problems += check_file(root, path)
    problems += documented_header_problems(root)
    for p in problems:
        print(p)
    if checked == 0:
        print(f"no system sources under {root}")
        return 1
    print(f"{checked} files of the system checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
