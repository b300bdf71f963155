"""What one walk works with: the session's folders and port (from tools/walk/run), the
pictures, the local service and the programs it started; everything it started ends with it."""

import os
import sys

from . import program, tree
from .screen import Pictures
from .service import Service
from .strings import Strings
from .wait import WalkFailure


class Session:
    def __init__(self, folder):
        self.binaries = os.environ["VEXLO_BIN"]
        self.source = os.environ["VEXLO_SOURCE"]
        self.work = os.environ["VEXLO_WORK"]
        self.port = int(os.environ["VEXLO_PORT"])
        self.pictures = Pictures(folder)
        self.text = Strings(self.source)
        self.service = None
        self.programs = []
        self._closing = []

    def on_close(self, stop):
        """`stop` runs when the walk ends, after its programs have."""
        self._closing.append(stop)

    def start_service(self, media=False, arguments=()):
        self.stop_service()
        self.service = Service(os.path.join(self.binaries, "local-service"), self.work, self.port, media, arguments)
        return self.service

    def stop_service(self):
        if self.service is not None:
            self.service.stop()
            self.service = None

    def launch(self, name, arguments=(), environment=None, separate_output=False):
        """The program, started with `arguments` and `environment` added to the session's;
        `name` names its log; `separate_output` keeps its standard output apart."""
        started = program.launch(os.path.join(self.binaries, "VexloDezedoz"), self.work, name, self.text,
                                 arguments, environment, separate_output)
        self.programs.append(started)
        return started

    def report(self):
        """A failed walk's evidence: each program's tree and output, the service's last lines, and
        a picture of the screen."""
        for started in self.programs:
            if started.running() and started._app is not None:
                print(f"-- the accessible tree of {started.name}", file=sys.stderr)
                print(tree.dump(started._app), file=sys.stderr)
            print(f"-- the output of {started.name}", file=sys.stderr)
            print(started.output(), file=sys.stderr)
        if self.service is not None:
            print("-- the local service's last lines", file=sys.stderr)
            print(self.service.last_lines(), file=sys.stderr)
        try:
            self.pictures.take("failed")
        except Exception as error:  # noqa: BLE001 (the report goes on without its picture)
            print(f"no picture of the failure: {error}", file=sys.stderr)

    def close(self):
        """Ends everything the walk started; a program whose output holds a QML warning, and was not
        looked at when it ended, fails the walk then."""
        for started in self.programs:
            started.kill()
        self.stop_service()
        for stop in reversed(self._closing):
            stop()
        failed = False
        for started in self.programs:
            try:
                started.check_output()
            except WalkFailure as failure:
                print(f"walk: {failure}", file=sys.stderr)
                failed = True
        if failed:
            raise SystemExit(1)
