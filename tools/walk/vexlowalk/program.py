"""The program under walk: started as a rider starts it, its accessible application found, ended
the way a rider ends it (File, Quit), its output kept for a failure's report and read for QML
warnings, which fail the walk as they fail the harnesses."""

import os
import re
import shutil
import subprocess

from . import tree
from .wait import WalkFailure

# How long the program may take to end once asked to (asan builds flush their reports at exit).
EXIT_SECONDS = 120

# The QML warnings that fail a run and Qt's harmless lines, listed once for the harnesses and the walks.
QML_WARNINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "TestSupport",
                            "qml-warnings.txt")
# A log line's "category: " before Qt's message.
_CATEGORY = re.compile(r"[A-Za-z][\w.-]*: ")


def _qml_warning_rules():
    fails, allowed = [], set()
    with open(QML_WARNINGS, encoding="utf-8") as listed:
        for line in listed.read().split("\n"):
            if line.startswith("fail "):
                kind, text = line[len("fail "):].split(" ", 1)
                fails.append((kind, text))
            elif line.startswith("allow "):
                allowed.add(line[len("allow "):])
    return fails, allowed


def qml_warnings(lines):
    """The (kind, line) of each line of a program's output that is a QML warning, judged as the
    harnesses judge a message's lines (platform/TestSupport/qml-warnings.txt)."""
    fails, allowed = _qml_warning_rules()
    found = []
    for line in lines:
        line = line.rstrip("\r\n")
        category = _CATEGORY.match(line)
        if line in allowed or (category and line[category.end():] in allowed):
            continue
        kind = next((kind for kind, text in fails if text in line), None)
        if kind is not None:
            found.append((kind, line))
    return found


class Program:
    """One run of the program; `name` names its log files under `work`."""

    def __init__(self, binary, work, name, strings, arguments=(), environment=None, separate_output=False):
        """`strings` is the program's string table (its menus' names); `separate_output` keeps its
        standard output apart from its log (standard error), for `standard_output`."""
        self.name = name
        self.strings = strings
        self.log = os.path.join(work, f"{name}.log")
        self.stdout = os.path.join(work, f"{name}.stdout") if separate_output else None
        with open(self.log, "wb") as output, open(self.stdout or os.devnull, "wb") as apart:
            self.process = subprocess.Popen([binary, *arguments], stdout=apart if separate_output else output,
                                            stderr=output if separate_output else subprocess.STDOUT,
                                            env=dict(os.environ, **(environment or {})))
        self._app = None
        self.output_checked = False

    @classmethod
    def adopt(cls, process, name, strings, log):
        """A program another command started (`scripts/run`): `process` answers what a Program asks
        of its process (pid, poll, wait, kill); `log` holds that command's output."""
        adopted = cls.__new__(cls)
        adopted.name, adopted.strings, adopted.log, adopted.stdout, adopted._app = name, strings, log, None, None
        adopted.process = process
        adopted.output_checked = False
        return adopted

    @property
    def app(self):
        """The program's accessible application, once it has registered on the accessibility bus."""
        if self._app is None:
            self._app = tree.application(self.process.pid)
        return self._app

    def window(self):
        """The program's shown window (the one frame of its application)."""
        return tree.wait_for(self.app, tree.WINDOW)

    def running(self):
        return self.process.poll() is None

    def quit(self):
        """File, then Quit, from the window's own menu row; the program must end with status 0."""
        window = self.window()
        tree.press(tree.wait_for(window, (tree.BUTTON, tree.MENU_BUTTON), self.strings("shell", "menu_file")))
        tree.press(tree.wait_for(self.app, tree.MENU_ITEM, self.strings("shell", "menu_quit")))
        self.expect_exit(0)

    def expect_exit(self, status):
        try:
            returned = self.process.wait(EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.print_threads()
            self.kill()
            raise WalkFailure(f"{self.name}: the program did not end") from None
        if returned != status:
            raise WalkFailure(f"{self.name}: the program ended with status {returned}, not {status}")
        self.check_output()

    def check_output(self):
        """Fails on the QML warnings in the program's output, once the run has ended."""
        if self.output_checked:
            return
        self.output_checked = True
        with open(self.log, errors="replace") as log:
            found = qml_warnings(log)
        if found:
            listed = "\n".join(f"  [{kind}] {line}" for kind, line in found)
            raise WalkFailure(f"{self.name}: QML warnings in the program's output:\n{listed}")

    def print_threads(self):
        """Where each of the program's threads stands (a hang's report), when gdb is installed."""
        if not self.running() or shutil.which("gdb") is None:
            return
        dump = subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 25"],
                              capture_output=True, text=True, errors="replace", timeout=120, check=False)
        print(f"-- the threads of {self.name}, which did not end")
        print("\n".join(line for line in dump.stdout.splitlines() if line.startswith(("#", "Thread"))))

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()

    def standard_output(self):
        """What the program wrote on standard output (kept apart only with `separate_output`)."""
        if self.stdout is None:
            raise ValueError("standard output is kept apart only with separate_output")
        with open(self.stdout, errors="replace") as out:
            return out.read()

    def output(self, lines=80):
        with open(self.log, errors="replace") as log:
            return "".join(log.readlines()[-lines:])


def launch(binary, work, name, strings, arguments=(), environment=None, separate_output=False):
    """Starts the program with `arguments` (a link, for a later launch)."""
    return Program(binary, work, name, strings, arguments, environment, separate_output)
