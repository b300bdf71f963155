"""The program's own English string tables, so walks find controls by the names riders read."""

import json
import os

TABLES = {
    "shell": "app/Shell/screens/strings/en.json",
    "auth": "libs/VexloAuth/screens/strings/en.json",
    "devices": "app/Devices/screens/strings/en.json",
    "workout": "app/WorkoutScreen/screens/strings/en.json",
    "history": "app/History/screens/strings/en.json",
    "components": "app/Components/screens/strings/en.json",
    "profile": "app/Profile/screens/strings/en.json",
    "questionnaire": "app/Questionnaire/screens/strings/en.json",
    "dashboard": "app/Dashboard/screens/strings/en.json",
    "settings": "app/Settings/screens/strings/en.json",
    "connections": "app/Connections/screens/strings/en.json",
    "calendar": "app/Calendar/screens/strings/en.json",
    "app": "resources/strings/en.json",
}


class Strings:
    def __init__(self, source):
        self._source = source
        self._tables = {}

    def __call__(self, table, key):
        if table not in self._tables:
            with open(os.path.join(self._source, TABLES[table]), encoding="utf-8") as file:
                self._tables[table] = json.load(file)
        return self._tables[table][key]
