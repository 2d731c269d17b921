#!/usr/bin/env python3
"""Appends a program's message data to its executable (a build step).

    bind_messages.py EXECUTABLE MESSAGES.TXT

MESSAGES.TXT holds one message a line, numbered from 0 ("\\n" a line feed,
"\\\\" a backslash, lines beginning '#' are notes). The data is the 114-byte
header and the message block (a table of 32-bit little-endian offsets, then
the texts, each ended by a NUL); it goes to the end of the executable, and its
file offset into the 32-bit value after the executable's one "MsGtAcK=" tag
and NUL. Data appended by an earlier run is replaced, so the step can run
again on the same file.
"""
import os
import struct
import sys
import tempfile

TAG = b"MsGtAcK=\x00"
HEADER = (b"Novell Message Librarian Data File Version 1.00\r\n"
          b"Zavel suite message data, made by the suite's own build.\r\n"
          b"\x1a\x01\x23\xfa\x02\x01\x00")
assert len(HEADER) == 114


def read_messages(path):
    messages = []
    with open(path, "r", encoding="cp437", newline="") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith("#"):
                continue
            text, i = [], 0
            while i < len(line):
                if line[i] == "\\" and i + 1 < len(line) and line[i + 1] in "n\\":
                    text.append("\n" if line[i + 1] == "n" else "\\")
                    i += 2
                else:
                    text.append(line[i])
                    i += 1
            messages.append("".join(text).encode("cp437"))
    return messages


def message_block(messages):
    table_bytes = 4 * len(messages)
    offsets, texts, at = [], b"", table_bytes
    for m in messages:
        if b"\x00" in m:
            raise ValueError("a message holds a NUL")
        offsets.append(at)
        texts += m + b"\x00"
        at += len(m) + 1
    block = b"".join(struct.pack("<I", o) for o in offsets) + texts
    if not 6 <= len(block) <= 65535:
        raise ValueError("the message block must hold 6 to 65535 bytes")
    return block


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe_path, messages_path = sys.argv[1], sys.argv[2]
    with open(exe_path, "rb") as f:
        exe = f.read()
    at = exe.find(TAG)
    if at < 0 or exe.find(TAG, at + 1) >= 0:
        sys.exit("bind_messages: %s must hold the message tag exactly once" % exe_path)
    value_at = at + len(TAG)
    (old,) = struct.unpack_from("<I", exe, value_at)
    if old:
        if old > len(exe) or exe[old:old + len(HEADER)] != HEADER:
            sys.exit("bind_messages: %s names message data that is not there" % exe_path)
        exe = exe[:old]
    data = HEADER + message_block(read_messages(messages_path))
    bound = bytearray(exe)
    struct.pack_into("<I", bound, value_at, len(exe))
    bound += data
    mode = os.stat(exe_path).st_mode & 0o7777
    fd, temp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(exe_path)), prefix=".bind-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(bound)
        os.chmod(temp, mode)
        os.replace(temp, exe_path)
    except BaseException:
        os.unlink(temp)
        raise


if __name__ == "__main__":
    main()
