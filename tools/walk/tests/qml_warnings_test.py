"""The walks' reading of a program's output for QML warnings: each kind fails, Qt's listed harmless
lines and ordinary lines pass (python3 tools/walk/tests/qml_warnings_test.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from vexlowalk import program  # noqa: E402 (after the path it is found on)


class QmlWarningsInOutput(unittest.TestCase):
    def test_each_kind_fails(self):
        cases = [
            ("typeError", "qrc:/VexloWorkoutScreen/qml/InGameView.qml:259: TypeError: Cannot read property "
                          "'length' of undefined"),
            ("referenceError", "qrc:/x.qml:12: ReferenceError: header is not defined"),
            ("cannotReadProperty", "file:///x.qml:3: Cannot read property 'name' of null"),
            ("unableToAssign", "qrc:/x.qml:7:5: Unable to assign [undefined] to QString"),
            ("bindingLoop", "qrc:/x.qml:76:5: QML TrashButton: Binding loop detected for property \"icon\""),
            ("moduleNotLoaded", "qrc:/x.qml:2:1: module \"VexloMissing\" is not installed"),
            ("missingFile", "qml: qrc:/x.qml:4:5: QML Image: Cannot open: qrc:/none.png"),
        ]
        for kind, line in cases:
            with self.subTest(kind=kind):
                self.assertEqual(program.qml_warnings([line + "\n"]), [(kind, line)])

    def test_listed_and_ordinary_lines_pass(self):
        _, allowed = program._qml_warning_rules()
        lines = ["the ride's samples: 30, the last at 29 s\n", "qt.qpa.xcb: an ordinary warning\n", "\n"]
        lines += [text + "\n" for text in allowed] + [f"qt.qml: {text}\n" for text in allowed]
        self.assertEqual(program.qml_warnings(lines), [])


if __name__ == "__main__":
    unittest.main()
