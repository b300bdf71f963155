"""The walk library's press reaches only what a rider reaches: a control a sheet covers fails the
press, naming the sheet, and presses once the sheet is closed; an uncovered control presses.
Over a window of its own (the walk-press-target program, VEXLO_PRESS_TARGET), on the screen and
buses of tools/walk/tests/on-screen (ctest -L Walk):
VEXLO_PRESS_TARGET=<build>/bin/walk-press-target tools/walk/tests/on-screen \
    python3 tools/walk/tests/covered_press_test.py"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from vexlowalk import tree  # noqa: E402 (after the path it is found on)
from vexlowalk.wait import WalkFailure, until  # noqa: E402

TARGET = os.environ.get("VEXLO_PRESS_TARGET", "walk-press-target")
WINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "press-target", "covered.qml")


class CoveredPress(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = subprocess.Popen([TARGET, WINDOW])
        cls.app = tree.application(cls.program.pid, 60)

    @classmethod
    def tearDownClass(cls):
        cls.program.terminate()
        cls.program.wait(30)

    def button(self, name):
        return tree.wait_for(self.app, tree.BUTTON, name, seconds=30)

    def counted(self, text):
        label = tree.wait_for(self.app, tree.LABEL, contains="reachable ", seconds=30)
        until(lambda: tree.current_name_of(label) == text, f"the presses counted as {text!r}", 30)

    def test_presses_follow_what_covers_the_control(self):
        tree.press(self.button("Reachable"))
        self.counted("reachable 1, covered 0")

        covered = self.button("Covered")
        with self.assertRaises(WalkFailure) as failure:
            tree.press(covered)
        self.assertIn("push button 'Covered' is covered", str(failure.exception))
        self.assertIn("dialog 'Sheet'", str(failure.exception))
        self.counted("reachable 1, covered 0")

        # What a rider does: the sheet closed first.
        tree.press(self.button("Close the sheet"))
        tree.press(covered)
        self.counted("reachable 1, covered 1")


if __name__ == "__main__":
    unittest.main()
