#!/usr/bin/env python3
"""Runs one of Qt's code generators and makes what it writes the same for the same input.

Qt's QML compiler (qmlcachegen) declares each function's registers in an order that follows
where its objects happened to land in memory, so two runs on one file (in two clones, or in one
after another) write different C++ and a compiler cache never reuses the object. The
declarations are plain (no initialiser, nothing depends on their order): each run of them is
sorted. Every other generator runs as it is.
Usage: qt-generator.py <generator> <arguments...>
"""

import os
import re
import subprocess
import sys

DECLARATION = re.compile(r"^[A-Za-z_][A-Za-z0-9_:<>, ]*[ *&]r\d+_\d+;\n$")


def canonical(lines):
    out, run = [], []
    for line in lines:
        if DECLARATION.match(line):
            run.append(line)
            continue
        out.extend(sorted(run))
        run = []
        out.append(line)
    out.extend(sorted(run))
    return out


def main():
    command = sys.argv[1:]
    status = subprocess.call(command)
    if status != 0 or os.path.basename(command[0]) != "qmlcachegen" or "-o" not in command:
        return status
    output = command[command.index("-o") + 1]
    if output.endswith(".cpp") and os.path.exists(output):
        with open(output, encoding="utf-8") as file:
            lines = file.readlines()
        fixed = canonical(lines)
        if fixed != lines:
            with open(output, "w", encoding="utf-8") as file:
                file.writelines(fixed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
