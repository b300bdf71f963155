"""The local service the program talks to, on the session's loopback port: started and stopped
by the walk, and read back through its own records (the requests it received)."""

import json
import os
import socket
import subprocess
import urllib.parse
import urllib.request

from .wait import until


class Service:
    def __init__(self, binary, work, port, media=False, arguments=()):
        """`media`: the class video is served (made by ffmpeg at the first start); `arguments` go
        to the service as they are (--catalogue-size N, --fixtures DIR)."""
        self.port = port
        self.log = os.path.join(work, "service.log")
        command = [binary, "--port", str(port), "--data-dir", os.path.join(work, "service"),
                   *arguments]
        if not media:
            command.append("--no-media")
        with open(self.log, "ab") as output:
            self.process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT)
        until(self._listening, "local service listening", 60)

    def _listening(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"the local service ended with status {self.process.returncode}")
        try:
            socket.create_connection(("127.0.0.1", self.port), 0.2).close()
            return True
        except OSError:
            return False

    def _control(self, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/_control/requests", method=method)
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read()

    def requests(self):
        """The requests received since the last `forget_requests`, oldest first."""
        records = json.loads(self._control() or b"[]")
        return records.get("requests", records) if isinstance(records, dict) else records

    def forget_requests(self):
        self._control("DELETE")

    def add_fault(self, **fault):
        """Makes the service misbehave on matching requests (path, delayMs, status, times...)."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/_control/faults", method="POST",
                                         data=json.dumps(fault).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read()

    def _put(self, control, body):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/_control/{control}", method="PUT",
                                         data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read()

    def set_version(self, version):
        """What the version endpoint reports from now on."""
        return self._put("version", {"version": version})

    def set_access_token_lifetime(self, seconds):
        """How long the access tokens the identity server issues from now on live."""
        return self._put("tokens", {"accessTokenLifetime": seconds})

    def access_token(self, username, password):
        """An access token for `username`, from the identity server's password grant, as the
        rider's own client would have one."""
        form = urllib.parse.urlencode({"grant_type": "password", "client_id": "vexlo-fitness", "username": username,
                                       "password": password}).encode()
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}/auth/realms/vexlo/protocol/openid-connect/token", data=form,
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=30) as answer:
            return json.loads(answer.read())["access_token"]

    def last_lines(self, count=60):
        with open(self.log, errors="replace") as log:
            return "".join(log.readlines()[-count:])

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(60)

    def clear_faults(self):
        """The service behaves again: every fault added so far is removed."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/_control/faults", method="DELETE")
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.read()

    def faults(self):
        """The faults still set, each with its hits so far."""
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/_control/faults", timeout=30) as answer:
            return answer.read()
