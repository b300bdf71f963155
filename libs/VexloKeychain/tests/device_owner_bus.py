'''A private system bus for the device owner's authentication: a dbus-daemon with a system bus
configuration of its own, python-dbusmock's polkitd template and our fprintd mock
(fprintd_mock.py) on it. Used as a module (the walks) or as a program (the C++ tests):

  device_owner_bus.py <folder> [--without polkit] [--without fprintd]

prints the bus's address, then the process ids of the mocks on one line ("-" for one left out),
and stops everything when its standard input closes.

polkit starts knowing the program's action (EnumerateActions lists it) and granting it
(CheckAuthorization answers authorized); `set_polkit` changes either.'''

import os
import subprocess
import sys
import time

import dbus

HERE = os.path.dirname(os.path.abspath(__file__))
FPRINTD_TEMPLATE = os.path.join(HERE, 'fprintd_mock.py')
ACTION = 'com.vexlo.VexloDezedoz.authenticate'
MOCK_IFACE = 'org.freedesktop.DBus.Mock'
POLKIT = ('org.freedesktop.PolicyKit1', '/org/freedesktop/PolicyKit1/Authority',
          'org.freedesktop.PolicyKit1.Authority')
FPRINTD = ('net.reactivated.Fprint', '/net/reactivated/Fprint/Manager')

CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
'''

# CheckAuthorization's answers: (authorized, challenge, details).
POLKIT_ANSWERS = {
    'authorized': '(True, False, {})',
    'no-agent': '(False, True, {})',  # interaction allowed, and still only a challenge
    'dismissed': '(False, False, {"polkit.dismissed": "true"})',
    'refused': '(False, False, {})',
}


class DeviceOwnerBus:
    def __init__(self, folder, services=('polkit', 'fprintd'), log=None):
        self.folder = folder
        self.log = log if log is not None else subprocess.DEVNULL
        config = os.path.join(folder, 'system-bus.conf')
        with open(config, 'w') as out:
            out.write(CONFIG.format(socket=os.path.join(folder, 'system_bus_socket')))
        self.daemon = subprocess.Popen(
            ['dbus-daemon', f'--config-file={config}', '--nofork', '--nopidfile', '--nosyslog', '--print-address=1'],
            stdout=subprocess.PIPE, stderr=self.log)
        self.address = self.daemon.stdout.readline().decode().strip()
        environment = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address)
        self.bus = dbus.bus.BusConnection(self.address)
        self.polkit = self.fprintd = None
        if 'polkit' in services:
            self.polkit = subprocess.Popen(['/usr/bin/python3', '-m', 'dbusmock', '--system', '--template', 'polkitd'],
                                           env=environment, stdout=self.log, stderr=self.log)
            self._wait_for(POLKIT[0], self.polkit)
            self.set_polkit(knows_action=True, answer='authorized')
        if 'fprintd' in services:
            self.fprintd = subprocess.Popen(
                ['/usr/bin/python3', '-m', 'dbusmock', '--system', '--template', FPRINTD_TEMPLATE],
                env=environment, stdout=self.log, stderr=self.log)
            self._wait_for(FPRINTD[0], self.fprintd)

    def _wait_for(self, name, process):
        deadline = time.monotonic() + 60
        while not self.bus.name_has_owner(name):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f'the mock of {name} did not start')
            time.sleep(0.05)

    def environment(self):
        '''What the program needs to use this bus as its system bus.'''
        return {'DBUS_SYSTEM_BUS_ADDRESS': self.address}

    def set_polkit(self, knows_action=None, answer=None):
        '''Whether the authority lists the program's action, and how it answers its check
        (a key of POLKIT_ANSWERS).'''
        mock = dbus.Interface(self.bus.get_object(POLKIT[0], POLKIT[1]), MOCK_IFACE)
        if knows_action is not None:
            listed = f'[("{ACTION}", "", "", "", "", "", 0, 0, 2, {{}})]' if knows_action else '[]'
            mock.AddMethod(POLKIT[2], 'EnumerateActions', 's', 'a(ssssssuuua{ss})', f'ret = {listed}')
        if answer is not None:
            mock.AddMethod(POLKIT[2], 'CheckAuthorization', '(sa{sv})sa{ss}us', '(bba{ss})',
                           f'ret = {POLKIT_ANSWERS[answer]}')

    def fprintd_control(self):
        return dbus.Interface(self.bus.get_object(*FPRINTD), MOCK_IFACE)

    def add_reader(self, name, fingers=('right-index-finger',)):
        '''A reader (the first is the default) with the caller's fingers enrolled on it.'''
        control = self.fprintd_control()
        path = control.AddDevice(name)
        control.SetEnrolledFingers(path, dbus.Array(fingers, signature='s'))
        return str(path)

    def finger(self, reader, result='verify-match', done=True):
        '''The rider's finger on the reader: its VerifyStatus.'''
        self.fprintd_control().EmitVerifyStatus(dbus.ObjectPath(reader), result, done)

    def calls(self, path, method):
        '''The arguments of each call of `method` the fprintd mock's object at `path` received.'''
        mock = dbus.Interface(self.bus.get_object(FPRINTD[0], path), MOCK_IFACE)
        return [list(arguments) for _, arguments in mock.GetMethodCalls(method)]

    def pids(self):
        return [str(process.pid) if process else '-' for process in (self.polkit, self.fprintd)]

    def stop(self):
        for process in (self.polkit, self.fprintd, self.daemon):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait(30)
        self.bus.close()


def main():
    folder = sys.argv[1]
    left_out = [sys.argv[i + 1] for i, word in enumerate(sys.argv) if word == '--without']
    bus = DeviceOwnerBus(folder, tuple(s for s in ('polkit', 'fprintd') if s not in left_out),
                         log=sys.stderr if os.environ.get('VEXLO_MOCK_LOG') else None)
    print(bus.address, flush=True)
    print(' '.join(bus.pids()), flush=True)
    try:
        sys.stdin.read()
    finally:
        bus.stop()


if __name__ == '__main__':
    main()
