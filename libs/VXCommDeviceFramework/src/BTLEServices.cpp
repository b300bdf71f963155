/*
 * Translates between the library's numbers for GATT services and characteristics, their UUID texts
 * and their display names. Two constant tables, one for services and one for characteristics, hold
 * the rows; lookups by number use the map key, while lookups by UUID scan the rows. The name
 * lookups that take a UUID first turn it into a number and then reuse the lookup by number.
 * Nothing changes after a table is built, so the lookups need no lock.
 */
#include "BTLEServices.h"

#include <map>

namespace VXCommDeviceFramework {

namespace {

// One table row. `uuid` is matched character by character, so its braces and lower-case digits are
// part of the key; `name` is for display only and is never searched.
struct BTLEUUIDValue {
    std::string uuid;
    std::string name;
};

// Expands a 16-bit Bluetooth number to the full UUID text on the Bluetooth base UUID: "180d"
// becomes "{0000180d-0000-1000-8000-00805f9b34fb}". `number` must be exactly four lower-case hex
// digits, since nothing here checks or converts it and a different form would never match.
std::string sig(const char* number)
{
    return std::string{"{0000"} + number + "-0000-1000-8000-00805f9b34fb}";
}

// Has a row for every service number except SERVICE_UNKNOWN, whose absence is what makes the
// lookups by number answer "not found". A new service needs both an enumerator and a row here;
// without the row its UUID is not recognised.
const std::map<BTLEServiceUUID, BTLEUUIDValue>& serviceTable()
{
    // A function-local static is built once, on the first call, and the language makes that step
    // thread-safe. Later calls return the same object, so iterators from separate calls can be
    // compared with each other.
    static const std::map<BTLEServiceUUID, BTLEUUIDValue> table{
        {SERVICE_GENERIC_ACCESS, {sig("1800"), "Generic Access"}},
        {SERVICE_GENERIC_ATTRIBUTE, {sig("1801"), "Generic Attribute"}},
        {SERVICE_DEVICE_INFORMATION, {sig("180a"), "Device Information"}},
        {SERVICE_BATTERY, {sig("180f"), "Battery service"}},
        {SERVICE_HEART_RATE, {sig("180d"), "Heart Rate"}},
        {SERVICE_SPEED_CADENCE, {sig("1816"), "Speed & Cadence"}},
        {SERVICE_CYCLING_POWER, {sig("1818"), "Cycling power"}},
        {SERVICE_DEZEDOZ_MACHINE, {sig("1826"), "Dezedoz machine"}},
        {SERVICE_USER_DATA, {sig("181c"), "User data"}},
        {SERVICE_VEXLO, {"{f03eee01-4910-473c-be46-960948c2f59c}", "Vexlo service"}},
        {SERVICE_ELITE, {"{347b0001-7635-408b-8918-8ff3949ce592}", "Elite service"}},
        {SERVICE_SARIS, {"{c0f4013a-a837-4165-bab9-654ef70747c6}", "Saris service"}},
        {SERVICE_TACX, {"{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}", "Tacx service"}},
        {SERVICE_TECHNOGYM, {"{a913bfc0-929e-11e5-b928-0002a5d5c51b}", "Technogym service"}},
        {SERVICE_TECHNOGYM_PRIVATE, {"{beb7705e-bd66-4501-80c0-0c8f0bcca1a5}", "Technogym private service"}},
        {SERVICE_WAHOO, {"{a026ee01-0a7d-4ab3-97fa-f1500f9feb8b}", "Wahoo service"}},
        {SERVICE_WAHOO_KICKR_BIKE, {"{a026ee0d-0a7d-4ab3-97fa-f1500f9feb8b}", "Wahoo Kickr Bike service"}},
        {SERVICE_KINETIC, {"{e9410200-b434-446b-b5cc-36592fc4c724}", "Kinetic service"}},
        {SERVICE_VEXLO_DFU_LEGACY, {"{00000002-0000-1000-8000-00805f9b34fb}", "Vexlo DFU legacy service"}},
        {SERVICE_VEXLO_DFU_SECURE, {"{0000fe59-0000-1000-8000-00805f9b34fb}", "Vexlo DFU secure service"}},
        {SERVICE_VEXLO_MAINTENANCE, {"{beefee02-4910-473c-be46-960948c2f59c}", "Vexlo maintenance service"}},
        {SERVICE_WATTBIKE, {"{b4cc1223-bc02-4cae-adb9-1217ad2860d1}", "Wattbike service"}},
        {SERVICE_STAGES_CONFIG, {"{0c46beaf-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages config service"}},
        {SERVICE_STAGES_INPUT_DATA, {"{0c46be5f-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages input data service"}},
        {SERVICE_KEISER_VIRTUAL, {"Keiser", "Keiser vservice"}},
    };
    return table;
}

// Same layout as the service table, with no row for number 7 or CHAR_UNKNOWN. A characteristic is
// found by its own UUID alone, without its service, so each UUID here must be unique across all
// services. The "Keiser" row is a plain word, not a UUID; the service table uses the same word,
// which causes no clash because the tables are searched separately.
const std::map<BTLECharacteristicUUID, BTLEUUIDValue>& characteristicTable()
{
    static const std::map<BTLECharacteristicUUID, BTLEUUIDValue> table{
        {CHAR_DEVICE_NAME, {sig("2a00"), "Device Name"}},
        {CHAR_BATTERY_LEVEL, {sig("2a19"), "Battery level"}},
        {CHAR_MODEL_NUMBER, {sig("2a24"), "Model number"}},
        {CHAR_SERIAL_NUMBER, {sig("2a25"), "Serial number"}},
        {CHAR_FIRMWARE_REVISION, {sig("2a26"), "Firmware revision"}},
        {CHAR_HARDWARE_REVISION, {sig("2a27"), "Hardware revision"}},
        {CHAR_MANUFACTURER_NAME, {sig("2a29"), "Manufacturer"}},
        {CHAR_SENSOR_LOCATION, {sig("2a5d"), "Sensor location"}},
        {CHAR_HEART_RATE_MEASUREMENT, {sig("2a37"), "Heart rate measure"}},
        {CHAR_CSC_MEASUREMENT, {sig("2a5b"), "Speed&Cadence measure"}},
        {CHAR_CYCLING_POWER_FEATURE, {sig("2a65"), "Cycling Power feature"}},
        {CHAR_CYCLING_POWER_MEASUREMENT, {sig("2a63"), "Cycling power measure"}},
        {CHAR_INDOOR_BIKE_DATA, {sig("2ad2"), "Bike data"}},
        {CHAR_DEZEDOZ_MACHINE_FEATURE, {sig("2acc"), "Dezedoz machine feature"}},
        {CHAR_INCLINATION_RANGE, {sig("2ad5"), "Inclination range"}},
        {CHAR_RESISTANCE_RANGE, {sig("2ad6"), "Resistance range"}},
        {CHAR_POWER_RANGE, {sig("2ad8"), "Power range"}},
        {CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, {sig("2ad9"), "Dezedoz machine control point"}},
        {CHAR_DEZEDOZ_MACHINE_STATUS, {sig("2ada"), "Dezedoz machine status"}},
        {CHAR_VEXLO_COMMAND, {"{f03ee002-4910-473c-be46-960948c2f59c}", "Vexlo command"}},
        {CHAR_VEXLO_STATUS, {"{f03ee004-4910-473c-be46-960948c2f59c}", "Vexlo status"}},
        {CHAR_VEXLO_MAGNITUDE, {"{f03ee006-4910-473c-be46-960948c2f59c}", "Vexlo magnitude"}},
        {CHAR_WAHOO_BIKE_STATUS, {"{a026e03a-0a7d-4ab3-97fa-f1500f9feb8b}", "Wahoo Bike status"}},
        {CHAR_WAHOO_BIKE_SHIFTER, {"{a026e03c-0a7d-4ab3-97fa-f1500f9feb8b}", "Wahoo Bike shifter"}},
        {CHAR_TACX_NOTIFICATION, {"{6e40fec2-b5a3-f393-e0a9-e50e24dcca9e}", "Tacx notification"}},
        {CHAR_TACX_CONTROL_POINT, {"{6e40fec3-b5a3-f393-e0a9-e50e24dcca9e}", "Tacx control point"}},
        {CHAR_ELITE_TRAINER_BRAKE, {"{347b0010-7635-408b-8918-8ff3949ce592}", "Elite trainer brake"}},
        {CHAR_ELITE_SYSTEM_WEIGHT, {"{347b0018-7635-408b-8918-8ff3949ce592}", "Elite system weight"}},
        {CHAR_SARIS_POWER, {"{a026e005-0a7d-4ab3-97fa-f1500f9feb8b}", "Saris power"}},
        {CHAR_KINETIC_POWER, {"{e9410201-b434-446b-b5cc-36592fc4c724}", "Kinetic power"}},
        {CHAR_KINETIC_CONFIG, {"{e9410202-b434-446b-b5cc-36592fc4c724}", "Kinetic config"}},
        {CHAR_KINETIC_CONTROL_POINT, {"{e9410203-b434-446b-b5cc-36592fc4c724}", "Kinetic control point"}},
        {CHAR_VEXLO_MAINTENANCE_COMMAND, {"{beefe002-4910-473c-be46-960948c2f59c}", "Vexlo maintenance command"}},
        {CHAR_VEXLO_MAINTENANCE_STATUS, {"{beefe004-4910-473c-be46-960948c2f59c}", "Vexlo maintenance status"}},
        {CHAR_VEXLO_MAINTENANCE_MAGNITUDE, {"{beefe006-4910-473c-be46-960948c2f59c}", "Vexlo maintenance magnitude"}},
        {CHAR_WATTBIKE_DATA, {"{b4cc1224-bc02-4cae-adb9-1217ad2860d1}", "Wattbike data"}},
        {CHAR_WATTBIKE_COMMAND, {"{b4cc1225-bc02-4cae-adb9-1217ad2860d1}", "Wattbike command"}},
        {CHAR_STAGES_DATA, {"{0c46beb0-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages data"}},
        {CHAR_STAGES_COMMAND, {"{0c46beb1-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages command"}},
        {CHAR_STAGES_BUTTON_STATES, {"{0c46be60-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages button states"}},
        {CHAR_STAGES_ANALOG_INPUT, {"{0c46be61-9c22-48ff-ae0e-c6eae1a2f4e5}", "Stages analog input"}},
        {CHAR_TECHNOGYM_SIMULATION, {"{58094966-498c-470d-8051-37e617a13895}", "Technogym simulation"}},
        {CHAR_TECHNOGYM_CONFIGURATION, {"{df1eb8e4-1753-4bb9-a6a6-e018040af0a3}", "Technogym configuration"}},
        {CHAR_KEISER_VIRTUAL, {"Keiser", "Keiser vchar"}},
    };
    return table;
}

// The message constructor in BTLEMsg.cpp compares a characteristic's name with this same text to
// detect a missing row, so the two must change together.
const std::string kUnknown = "<unknown>";

} // namespace

// SERVICE_UNKNOWN when no row matches. The text must have the table's form: "180d", or the full
// UUID without braces or with upper-case digits, finds nothing.
BTLEServiceUUID BTLEServices::gattServiceType(const std::string& uuid)
{
    // The map is keyed by number, so a UUID needs a scan. Rows come in ascending number order; if
    // two rows shared a UUID, the lower number would win.
    for (const auto& [type, row] : serviceTable()) {
        if (row.uuid == uuid) {
            return type;
        }
    }
    return SERVICE_UNKNOWN;
}

// A missing row gives an empty text here, not "<unknown>" as for characteristics; the message
// constructor tests for that emptiness to decide whether the service is known.
std::string BTLEServices::gattServiceUUID(BTLEServiceUUID service)
{
    const auto found = serviceTable().find(service);
    return found == serviceTable().end() ? std::string{} : found->second.uuid;
}

std::string BTLEServices::gattServiceName(BTLEServiceUUID service)
{
    const auto found = serviceTable().find(service);
    return found == serviceTable().end() ? kUnknown : found->second.name;
}

std::string BTLEServices::gattServiceName(const std::string& uuid)
{
    const auto type = gattServiceType(uuid);
    // An unlisted UUID is shown as it came, so it can still be told apart in output. A matched
    // number has a row, so the inner call cannot answer "<unknown>".
    return type == SERVICE_UNKNOWN ? uuid : gattServiceName(type);
}

// CHAR_UNKNOWN when no row matches, under the same exact-text rule as for services.
BTLECharacteristicUUID BTLEServices::gattCharacteristicType(const std::string& uuid)
{
    for (const auto& [type, row] : characteristicTable()) {
        if (row.uuid == uuid) {
            return type;
        }
    }
    return CHAR_UNKNOWN;
}

// Callers cannot test for an unknown characteristic with `empty()`: a missing row gives the text
// "<unknown>". A default-constructed message starts with this value as its characteristic text.
std::string BTLEServices::gattCharacteristicUUID(BTLECharacteristicUUID characteristic)
{
    const auto found = characteristicTable().find(characteristic);
    return found == characteristicTable().end() ? kUnknown : found->second.uuid;
}

// "<unknown>" for number 7, CHAR_UNKNOWN and any other number without a row.
std::string BTLEServices::gattCharacteristicName(BTLECharacteristicUUID characteristic)
{
    const auto found = characteristicTable().find(characteristic);
    return found == characteristicTable().end() ? kUnknown : found->second.name;
}

std::string BTLEServices::gattCharacteristicName(const std::string& uuid)
{
    const auto type = gattCharacteristicType(uuid);
    return type == CHAR_UNKNOWN ? uuid : gattCharacteristicName(type);
}

} // namespace VXCommDeviceFramework
