'''BlueZ with GATT peripherals, for the BlueZ backend's tests.

python-dbusmock's bluez5 template (adapters, devices, discovery) plus what a Bluetooth LE central
needs of a peripheral: a link that comes up (or is refused, or never answers), GATT services and
characteristics that appear once it is up, reads, writes, notifications, and a fitness-machine
control point that answers as the simulated trainer does. Every call lands in dbusmock's call log
(GetMethodCalls on the object), so tests read back the bytes written.
'''

import dbus

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates import bluez5
from dbusmock.templates.bluez5 import *  # noqa: F401,F403  (the bluez5 mock methods)

BUS_NAME = bluez5.BUS_NAME
MAIN_OBJ = bluez5.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MOCK_IFACE = 'org.bluez.Mock'
DEVICE_IFACE = 'org.bluez.Device1'
SERVICE_IFACE = 'org.bluez.GattService1'
CHAR_IFACE = 'org.bluez.GattCharacteristic1'

# name, service UUID, advertised manufacturer data, characteristics (uuid, flags, value)
KINDS = {
    'heart-rate': ('0000180d-0000-1000-8000-00805f9b34fb', {}, [
        ('00002a37-0000-1000-8000-00805f9b34fb', ['notify'], []),
        ('00002a38-0000-1000-8000-00805f9b34fb', ['read'], [1]),
    ]),
    'fitness-machine': ('00001826-0000-1000-8000-00805f9b34fb', {0x0059: [0x01, 0x02]}, [
        ('00002ad2-0000-1000-8000-00805f9b34fb', ['notify'], []),
        # fitness machine features: cadence, power; target features: resistance, power, simulation
        ('00002acc-0000-1000-8000-00805f9b34fb', ['read'], [0x02, 0x40, 0x00, 0x00, 0x0C, 0x20, 0x00, 0x00]),
        ('00002ad9-0000-1000-8000-00805f9b34fb', ['write', 'indicate'], []),
        ('00002ada-0000-1000-8000-00805f9b34fb', ['notify'], []),
        ('00002a26-0000-1000-8000-00805f9b34fb', ['read', 'write-without-response'], [0x31]),
    ]),
}

CONTROL_POINT = '00002ad9-0000-1000-8000-00805f9b34fb'


def load(mock, parameters):
    bluez5.load(mock, parameters)


def _changed(obj, iface, props):
    for name, value in props.items():
        obj.props[iface][name] = value
    obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        iface, dict(props), []])


def _manager():
    return mockobject.objects['/']


def _add_gatt(device):
    manager = _manager()
    service_uuid, _, characteristics = KINDS[device.kind]
    service_path = device.path + '/service000c'
    service_props = {
        'UUID': dbus.String(service_uuid),
        'Device': dbus.ObjectPath(device.path),
        'Primary': dbus.Boolean(True),
    }
    device.AddObject(service_path, SERVICE_IFACE, service_props, [])
    manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                       [dbus.ObjectPath(service_path), {SERVICE_IFACE: service_props}])
    paths = [service_path]
    for index, (uuid, flags, value) in enumerate(characteristics):
        path = f'{service_path}/char{0x0d + 2 * index:04x}'
        props = {
            'UUID': dbus.String(uuid),
            'Service': dbus.ObjectPath(service_path),
            'Value': dbus.Array(value, signature='y'),
            'Notifying': dbus.Boolean(False),
            'Flags': dbus.Array(flags, signature='s'),
        }
        device.AddObject(path, CHAR_IFACE, props, [
            ('ReadValue', 'a{sv}', 'ay', ReadValue),
            ('WriteValue', 'aya{sv}', '', WriteValue),
            ('StartNotify', '', '', StartNotify),
            ('StopNotify', '', '', StopNotify),
        ])
        characteristic = mockobject.objects[path]
        characteristic.device = device
        manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                           [dbus.ObjectPath(path), {CHAR_IFACE: props}])
        paths.append(path)
    device.gatt = paths


def _remove_gatt(device):
    manager = _manager()
    for path in reversed(device.gatt):
        iface = SERVICE_IFACE if path.endswith('service000c') else CHAR_IFACE
        device.RemoveObject(path)
        manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas', [dbus.ObjectPath(path), [iface]])
    device.gatt = []


def _link_down(device):
    if device.props[DEVICE_IFACE]['Connected']:
        _changed(device, DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(False), 'Connected': dbus.Boolean(False)})
    _remove_gatt(device)


def Connect(device):
    if device.behaviour == 'refuse':
        raise dbus.exceptions.DBusException('Connection refused', name='org.bluez.Error.Failed')
    if device.behaviour == 'ignore' or device.props[DEVICE_IFACE]['Connected']:
        return
    _changed(device, DEVICE_IFACE, {'Connected': dbus.Boolean(True)})
    _add_gatt(device)
    _changed(device, DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(True)})


def Disconnect(device):
    _link_down(device)


def ReadValue(characteristic, _options):
    return characteristic.props[CHAR_IFACE]['Value']


def _control_point_answer(device, command):
    '''The fitness-machine control point's result code, as the simulated trainer gives it.'''
    op = command[0]
    if op == 0x00:
        if len(command) != 1:
            return 0x03
        device.control = True
        return 0x01
    if op not in (0x01, 0x04, 0x05, 0x07, 0x11):
        return 0x02
    if not device.control:
        return 0x05
    lengths = {0x01: (1,), 0x04: (2, 3), 0x05: (3,), 0x07: (1,), 0x11: (7,)}
    return 0x01 if len(command) in lengths[op] else 0x03


def WriteValue(characteristic, value, _options):
    device = characteristic.device
    if device.write_error:
        name, message = device.write_error
        raise dbus.exceptions.DBusException(message, name=name)
    props = characteristic.props[CHAR_IFACE]
    if props['UUID'] == CONTROL_POINT and len(value) > 0 and props['Notifying']:
        answer = [0x80, int(value[0]), _control_point_answer(device, value)]
        _changed(characteristic, CHAR_IFACE, {'Value': dbus.Array(answer, signature='y')})


def StartNotify(characteristic):
    _changed(characteristic, CHAR_IFACE, {'Notifying': dbus.Boolean(True)})


def StopNotify(characteristic):
    _changed(characteristic, CHAR_IFACE, {'Notifying': dbus.Boolean(False)})


@dbus.service.method(MOCK_IFACE, in_signature='ssss', out_signature='s')
def AddPeripheral(self, adapter_name, address, name, kind):
    '''Adds a discovered peripheral of `kind` (heart-rate, fitness-machine); returns its path.'''
    service_uuid, manufacturer, _ = KINDS[kind]
    adapter_path = '/org/bluez/' + adapter_name
    path = adapter_path + '/dev_' + address.replace(':', '_').upper()
    props = {
        'Address': dbus.String(address),
        'AddressType': dbus.String('random'),
        'Name': dbus.String(name),
        'Alias': dbus.String(name),
        'Adapter': dbus.ObjectPath(adapter_path),
        'UUIDs': dbus.Array([service_uuid], signature='s'),
        'Paired': dbus.Boolean(False),
        'Connected': dbus.Boolean(False),
        'ServicesResolved': dbus.Boolean(False),
        'RSSI': dbus.Int16(-58),
        'ManufacturerData': dbus.Dictionary(
            {dbus.UInt16(company): dbus.Array(data, signature='y', variant_level=1)
             for company, data in manufacturer.items()}, signature='qv'),
    }
    self.AddObject(path, DEVICE_IFACE, props, [
        ('Connect', '', '', Connect),
        ('Disconnect', '', '', Disconnect),
    ])
    device = mockobject.objects[path]
    device.kind = kind
    device.behaviour = 'accept'
    device.write_error = None
    device.control = False
    device.gatt = []
    self.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                    [dbus.ObjectPath(path), {DEVICE_IFACE: props}])
    return path


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='')
def SetConnectBehaviour(_self, path, behaviour):
    '''accept, refuse (an error) or ignore (answers, never links)'''
    mockobject.objects[path].behaviour = behaviour


@dbus.service.method(MOCK_IFACE, in_signature='oss', out_signature='')
def RefuseWrites(_self, path, name, message):
    '''Every write to the device fails with this error from now on ('' accepts them again).'''
    mockobject.objects[path].write_error = (name, message) if name else None


@dbus.service.method(MOCK_IFACE, in_signature='o', out_signature='')
def DropLink(_self, path):
    '''The link is lost, as when the peripheral goes out of range.'''
    _link_down(mockobject.objects[path])


@dbus.service.method(MOCK_IFACE, in_signature='osay', out_signature='')
def Notify(_self, path, uuid, value):
    '''The peripheral sends a notification (or indication) on its characteristic `uuid`.'''
    for child in mockobject.objects[path].gatt:
        characteristic = mockobject.objects[child]
        if CHAR_IFACE in characteristic.props and characteristic.props[CHAR_IFACE]['UUID'] == uuid:
            _changed(characteristic, CHAR_IFACE, {'Value': dbus.Array(value, signature='y')})
            return
    raise dbus.exceptions.DBusException('no such characteristic ' + uuid, name=MOCK_IFACE + '.NoSuchCharacteristic')


@dbus.service.method(MOCK_IFACE, in_signature='os', out_signature='o')
def CharacteristicPath(_self, path, uuid):
    '''The object path of the device's characteristic `uuid` (while linked).'''
    for child in mockobject.objects[path].gatt:
        characteristic = mockobject.objects[child]
        if CHAR_IFACE in characteristic.props and characteristic.props[CHAR_IFACE]['UUID'] == uuid:
            return dbus.ObjectPath(child)
    raise dbus.exceptions.DBusException('no such characteristic ' + uuid, name=MOCK_IFACE + '.NoSuchCharacteristic')
