'''fprintd played on a private system bus, for python-dbusmock (`--template`): the manager,
readers the test adds, the fingers enrolled for the caller's account, errors a reader answers
with, and the verification results the test sends as the rider's finger would.

Control methods (org.freedesktop.DBus.Mock, on the manager):
  AddDevice(s name) -> o          a reader; the first one is the default
  RemoveDevices()
  SetEnrolledFingers(o, as)       the caller's fingers on that reader (none: NoEnrolledPrints)
  SetError(o, s method, s error)  `method` answers fprintd's error `error` ("" for none)
  EmitVerifyStatus(o, s, b)       the reader's VerifyStatus(result, done) while it verifies
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'net.reactivated.Fprint'
MAIN_OBJ = '/net/reactivated/Fprint/Manager'
MAIN_IFACE = 'net.reactivated.Fprint.Manager'
SYSTEM_BUS = True

DEVICE_IFACE = 'net.reactivated.Fprint.Device'
ERROR = 'net.reactivated.Fprint.Error.'

# Each reader method first answers the error the test set for it, if any.
_FAIL = ('e = self.errors.get("{0}", "")\n'
         'if e: raise dbus.exceptions.DBusException("{0} refused", name="' + ERROR + '" + e)\n')
_DEVICE_METHODS = [
    ('Claim', 's', '', _FAIL.format('Claim') +
     'if self.claimed: raise dbus.exceptions.DBusException("in use", name="' + ERROR + 'AlreadyInUse")\n'
     'self.claimed = True'),
    ('Release', '', '', _FAIL.format('Release') +
     'if not self.claimed: raise dbus.exceptions.DBusException("not claimed", name="' + ERROR + 'ClaimDevice")\n'
     'self.claimed = False\nself.verifying = False'),
    ('ListEnrolledFingers', 's', 'as', _FAIL.format('ListEnrolledFingers') +
     'if not self.fingers: raise dbus.exceptions.DBusException("none", name="' + ERROR + 'NoEnrolledPrints")\n'
     'ret = self.fingers'),
    ('VerifyStart', 's', '', _FAIL.format('VerifyStart') +
     'if not self.claimed: raise dbus.exceptions.DBusException("not claimed", name="' + ERROR + 'ClaimDevice")\n'
     'if not self.fingers: raise dbus.exceptions.DBusException("none", name="' + ERROR + 'NoEnrolledPrints")\n'
     'self.verifying = True'),
    ('VerifyStop', '', '', _FAIL.format('VerifyStop') +
     'if not self.verifying: raise dbus.exceptions.DBusException("idle", name="' + ERROR + 'NoActionInProgress")\n'
     'self.verifying = False'),
]


def load(mock, _parameters):
    mock.devices = []


def _device(path):
    device = mockobject.objects.get(str(path))
    if device is None or not hasattr(device, 'fingers'):
        raise dbus.exceptions.DBusException(f'no reader {path}', name='org.freedesktop.DBus.Mock.NameError')
    return device


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='ao')
def GetDevices(self):
    return dbus.Array(self.devices, signature='o')


@dbus.service.method(MAIN_IFACE, in_signature='', out_signature='o')
def GetDefaultDevice(self):
    if not self.devices:
        raise dbus.exceptions.DBusException('No devices available', name=ERROR + 'NoSuchDevice')
    return self.devices[0]


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='o')
def AddDevice(self, name):
    path = dbus.ObjectPath(f'/net/reactivated/Fprint/Device/{len(mockobject.objects)}')
    self.AddObject(path, DEVICE_IFACE, {
        'name': dbus.String(name),
        'scan-type': dbus.String('press'),
        'num-enroll-stages': dbus.Int32(5),
        'finger-present': dbus.Boolean(False),
        'finger-needed': dbus.Boolean(False),
    }, _DEVICE_METHODS)
    device = mockobject.objects[path]
    device.fingers = []
    device.errors = {}
    device.claimed = False
    device.verifying = False
    self.devices.append(path)
    return path


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def RemoveDevices(self):
    for path in self.devices:
        self.RemoveObject(path)
    self.devices = []


@dbus.service.method(MOCK_IFACE, in_signature='oas', out_signature='')
def SetEnrolledFingers(_self, path, fingers):
    _device(path).fingers = [str(finger) for finger in fingers]


@dbus.service.method(MOCK_IFACE, in_signature='oss', out_signature='')
def SetError(_self, path, method, error):
    _device(path).errors[str(method)] = str(error)


@dbus.service.method(MOCK_IFACE, in_signature='osb', out_signature='')
def EmitVerifyStatus(_self, path, result, done):
    device = _device(path)
    if not device.verifying:
        raise dbus.exceptions.DBusException('the reader is not verifying', name=ERROR + 'NoActionInProgress')
    # fprintd keeps the reader verifying until the client's VerifyStop, done or not.
    device.EmitSignal(DEVICE_IFACE, 'VerifyStatus', 'sb', [dbus.String(result), dbus.Boolean(done)])
