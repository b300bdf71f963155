"""BlueZ played by the Bluetooth backend tests' mock (python-dbusmock with GATT peripherals) on a
private system bus: the program finds the trainer and the strap there through its BlueZ backend,
and the walk drops a link or has a peripheral stop answering from outside, as radio range does."""

import os
import subprocess

import dbus

from .wait import until

MOCK_TEMPLATE = "libs/VXCommDeviceFramework/tests/bluez/bluez_gatt_mock.py"
MOCK_IFACE = "org.bluez.Mock"


class MockBluez:
    def __init__(self, source, work):
        socket = os.path.join(work, "system_bus_socket")
        self.log = open(os.path.join(work, "bluez.log"), "ab")  # noqa: SIM115 (closed in stop)
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog", "--print-address=1",
             f"--address=unix:path={socket}"], stdout=subprocess.PIPE, stderr=self.log)
        self.address = self.daemon.stdout.readline().decode().strip()
        environment = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        self.mock = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--system", "--template", os.path.join(source, MOCK_TEMPLATE)],
            env=environment, stdout=self.log, stderr=self.log)
        self.bus = dbus.bus.BusConnection(self.address)
        until(lambda: self.bus.name_has_owner("org.bluez"), "the mock BlueZ on its bus", 60)
        self.control = dbus.Interface(self.bus.get_object("org.bluez", "/"), MOCK_IFACE)
        self.adapter = "hci0"
        self.control.AddAdapter(self.adapter, "vexlo")

    def environment(self):
        """What the program needs to use this BlueZ."""
        return {"DBUS_SYSTEM_BUS_ADDRESS": self.address, "VX_BLUETOOTH": "bluez"}

    def add(self, address, name, kind):
        """A peripheral in range (kind: fitness-machine, heart-rate); returns its object path."""
        return str(self.control.AddPeripheral(self.adapter, address, name, kind))

    def drop_link(self, device):
        self.control.DropLink(dbus.ObjectPath(device))

    def set_connect_behaviour(self, device, behaviour):
        """accept, refuse, or ignore (a connection request is never answered)."""
        self.control.SetConnectBehaviour(dbus.ObjectPath(device), behaviour)

    def stop(self):
        for process in (self.mock, self.daemon):
            if process.poll() is None:
                process.terminate()
                process.wait(30)
        self.log.close()
