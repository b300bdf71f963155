#pragma once

/* The device library's flat C interface: plain functions over one library-wide facade, for
 * programs in C and other languages. Enumerations travel as int (their values are those of
 * CommsTypes.h); booleans as C bool. Texts are copied into the caller's buffer: every such
 * function takes the buffer and its size, writes at most size - 1 bytes and a NUL, and returns
 * the text's full length (a result >= size means the text was truncated). Handle lists fill the
 * caller's array up to its capacity and return how many handles there are (more than the
 * capacity means the list was cut).
 * Thread contract: every function may be called from any thread; commsInit and commsRelease
 * wait for calls in progress. Before commsInit (or after commsRelease) the comms functions do
 * nothing and return 0, false, an empty text or NaN; the estimates and power curves need no
 * facade. Callbacks run on library threads. */

#include <stdbool.h>
#include <stddef.h>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*CommsProtocolEventCallback)(int event, int protocol);
typedef void (*CommsDeviceEventCallback)(int event, int handle, const char* name, const char* globalId, int category);
typedef void (*CommsNewValueCallback)(int sensorType, float value, int handle);
typedef void (*CommsLogCallback)(int level, const char* text);

/* Life of the facade: a second commsInit does nothing; commsInit after commsRelease starts fresh. */
VXCOMMDEVICEFRAMEWORK_EXPORT void commsInit(void);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsRelease(void);

/* Protocols and scanning (protocol: 0 Bluetooth LE, 1 ANT) */
VXCOMMDEVICEFRAMEWORK_EXPORT void commsAddProtocol(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsRemoveProtocol(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsHasProtocol(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsIsProtocolAvailable(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsIsProtocolEnabled(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsEnableProtocol(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsDisableProtocol(int protocol);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsStartScan(void);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsStopScan(void);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsIsScanning(void);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetScanningTimeout(int milliseconds);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsScanError(int protocol);

/* Devices */
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDevicesCountTotal(void);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDevicesCountAvailable(void);
/* Handles of the devices found (category 0: any). */
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDiscoveredDeviceList(int category, int* handles, int capacity);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsConnectedDeviceList(int category, int* handles, int capacity);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceId(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceName(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceBtleId(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceBtleName(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceManufacturerName(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceManufacturer(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceModel(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceCategory(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceSignalStrength(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceHasSensor(int handle, int sensorType);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceSupportsConfig(int handle, int configType);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceHasBtle(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceHasAnt(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceHasDummy(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceGearsNumber(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceFirmwareVersion(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsDeviceSerialNumber(int handle, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceLocation(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceOptoError(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT int commsDeviceOperationMode(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT float commsDeviceSignalQuality(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetSignalQualityMeasurePeriod(int seconds);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsDeviceIsActive(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsDeviceActivate(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsDeviceDeactivate(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSendVexloCommand(int handle, int command);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetMaxPowerConfig(int handle, float power, int divisions);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsFlushDeviceCache(void);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsRemoveDisconnectedDevices(void);

/* Events (null stops them) */
VXCOMMDEVICEFRAMEWORK_EXPORT void commsProtocolSetEventCallback(CommsProtocolEventCallback callback);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsDeviceSetEventCallback(CommsDeviceEventCallback callback);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetNewValueCallback(CommsNewValueCallback callback);
/* Log lines go to the callback; null: standard output. */
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetLogCallback(CommsLogCallback callback);

/* Values and configuration */
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsHasSensorType(int sensorType);
VXCOMMDEVICEFRAMEWORK_EXPORT float commsSensorValue(int sensorType);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsEnableRawValues(int enabled);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetConfigValue(int configType, float value);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsSetLogLevel(int level);
VXCOMMDEVICEFRAMEWORK_EXPORT void commsLog(int level, const char* text);

/* Preferences */
VXCOMMDEVICEFRAMEWORK_EXPORT size_t commsSaveUserPreferences(char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsLoadUserPreferences(const char* document);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsAddDevicetoUserPreferences(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsRemoveDeviceFromUserPreferences(int handle);
VXCOMMDEVICEFRAMEWORK_EXPORT bool commsLoadBTLEParameters(const char* document);

/* Riding estimates for indoor training, in single precision with a fixed order of operations so
 * results are reproducible. Pure functions that need no facade: no state, no errors. */
/* Speed (m/s) that `power` (W) holds steady for `mass` (kg, rider plus bike) on `slope` (percent,
 * slopes below -20 % count as -20 %) against `wind` (m/s, positive is head wind), the
 * rolling-resistance coefficient `rolling` and the air drag scaled by `drafting` (1 alone, 0 none).
 * Returns 0 below 0.01 m/s or when the solver does not settle. */
VXCOMMDEVICEFRAMEWORK_EXPORT float calcSpeedFromPower(float mass, float slope, float power, float wind, float rolling,
                                                      float drafting);
/* Power (W) at speed `v` (m/s): v * (g*m*c + g*m*(a - b) + rho*(k1 + k2)*r*|r|), r = w + v. */
VXCOMMDEVICEFRAMEWORK_EXPORT float calcPowerFromSpeed(float v, float c, float m, float w, float rho, float a, float k1,
                                                      float k2, float b);
/* Power (W) interpolated linearly from heart rate `h` between (h0, p0) and (h1, p1), held at the
 * ends. */
VXCOMMDEVICEFRAMEWORK_EXPORT float calcPowerFromHR(float h, float h0, float h1, float p0, float p1);
/* Cadence (rpm, 50 to 130) estimated from `power` (W) with the dimensionless factor `s`; 0 below
 * 1 W. */
VXCOMMDEVICEFRAMEWORK_EXPORT float calcCadenceFromPower(float s, float power);
/* Speed (m/s) from `cadence` (rpm) with the default wheel and gear ratio below. */
VXCOMMDEVICEFRAMEWORK_EXPORT float calcSpeedFromCadence(float cadence);

/* The physical constants of the estimates, exported data the library never writes. */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _gravity;              /* m/s^2 */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _airDensity;           /* kg/m^3 */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _airCoefficient;       /* drag per unit of drafting factor */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _defaultWheelDiameter; /* m */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _defaultGearRatio;     /* wheel turns per crank turn */
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _KConst;
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _CfConst;
VXCOMMDEVICEFRAMEWORK_EXPORT extern const float _frictionCoefficient;

/* Power curves of trainers that do not measure power; key = (manufacturer << 16) | model. */
VXCOMMDEVICEFRAMEWORK_EXPORT double calculatePowerCurve(int manufacturer, int model, double x0, double x1);
VXCOMMDEVICEFRAMEWORK_EXPORT size_t powerCurveName(int manufacturer, int model, char* buffer, size_t size);
VXCOMMDEVICEFRAMEWORK_EXPORT bool hasPowerCurve(int manufacturer, int model);
/* Every curve's key, ascending; fills up to capacity and returns how many there are. */
VXCOMMDEVICEFRAMEWORK_EXPORT int powerCurveList(int* keys, int capacity);
VXCOMMDEVICEFRAMEWORK_EXPORT int powerCurveManufacturer(int key);
VXCOMMDEVICEFRAMEWORK_EXPORT int powerCurveModel(int key);

#ifdef __cplusplus
}
#endif
