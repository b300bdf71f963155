#pragma once

/* The device library's flat C interface: plain functions over one library-wide facade, for
 * programs in C and other languages. Enumerations travel as int (their values are those of
 * CommsTypes.h); booleans as C bool. Texts are copied into the caller's buffer: every such
 * function takes the buffer and its size, writes at most size - 1 bytes and a NUL, and returns
 * the text's full length (a result >= size means the text was truncated). Handle lists fill the
 * caller's array up to its capacity and return how many handles there are (more than the
 * capacity means the list was cut).
 * Thread contract: every function may be called from any thread; commsInit and commsRelease
 * wait for calls in progress. Before commsInit (or after commsRelease) the functions do nothing
 * and return 0, false, an empty text or NaN. Callbacks run on library threads. */

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*CommsProtocolEventCallback)(int event, int protocol);
typedef void (*CommsDeviceEventCallback)(int event, int handle, const char* name, const char* globalId, int category);
typedef void (*CommsNewValueCallback)(int sensorType, float value, int handle);
typedef void (*CommsLogCallback)(int level, const char* text);

/* Life of the facade: a second commsInit does nothing; commsInit after commsRelease starts fresh. */
void commsInit(void);
void commsRelease(void);

/* Protocols and scanning (protocol: 0 Bluetooth LE, 1 ANT) */
void commsAddProtocol(int protocol);
void commsRemoveProtocol(int protocol);
bool commsHasProtocol(int protocol);
bool commsIsProtocolAvailable(int protocol);
bool commsIsProtocolEnabled(int protocol);
void commsEnableProtocol(int protocol);
void commsDisableProtocol(int protocol);
void commsStartScan(void);
void commsStopScan(void);
bool commsIsScanning(void);
void commsSetScanningTimeout(int milliseconds);
int commsScanError(int protocol);

/* Devices */
int commsDevicesCountTotal(void);
int commsDevicesCountAvailable(void);
/* Handles of the devices found (category 0: any). */
int commsDiscoveredDeviceList(int category, int* handles, int capacity);
int commsConnectedDeviceList(int category, int* handles, int capacity);
size_t commsDeviceId(int handle, char* buffer, size_t size);
size_t commsDeviceName(int handle, char* buffer, size_t size);
size_t commsDeviceBtleId(int handle, char* buffer, size_t size);
size_t commsDeviceBtleName(int handle, char* buffer, size_t size);
size_t commsDeviceManufacturerName(int handle, char* buffer, size_t size);
int commsDeviceManufacturer(int handle);
int commsDeviceModel(int handle);
int commsDeviceCategory(int handle);
int commsDeviceSignalStrength(int handle);
bool commsDeviceHasSensor(int handle, int sensorType);
bool commsDeviceSupportsConfig(int handle, int configType);
bool commsDeviceHasBtle(int handle);
bool commsDeviceHasAnt(int handle);
bool commsDeviceHasDummy(int handle);
int commsDeviceGearsNumber(int handle);
size_t commsDeviceFirmwareVersion(int handle, char* buffer, size_t size);
size_t commsDeviceSerialNumber(int handle, char* buffer, size_t size);
int commsDeviceLocation(int handle);
bool commsDeviceOptoError(int handle);
int commsDeviceOperationMode(int handle);
float commsDeviceSignalQuality(int handle);
void commsSetSignalQualityMeasurePeriod(int seconds);
bool commsDeviceIsActive(int handle);
void commsDeviceActivate(int handle);
void commsDeviceDeactivate(int handle);
void commsSendVexloCommand(int handle, int command);
void commsSetMaxPowerConfig(int handle, float power, int divisions);
void commsFlushDeviceCache(void);
void commsRemoveDisconnectedDevices(void);

/* Events (null stops them) */
void commsProtocolSetEventCallback(CommsProtocolEventCallback callback);
void commsDeviceSetEventCallback(CommsDeviceEventCallback callback);
void commsSetNewValueCallback(CommsNewValueCallback callback);
/* Log lines go to the callback; null: standard output. */
void commsSetLogCallback(CommsLogCallback callback);

/* Values and configuration */
bool commsHasSensorType(int sensorType);
float commsSensorValue(int sensorType);
void commsEnableRawValues(int enabled);
void commsSetConfigValue(int configType, float value);
void commsSetLogLevel(int level);
void commsLog(int level, const char* text);

/* Preferences */
size_t commsSaveUserPreferences(char* buffer, size_t size);
bool commsLoadUserPreferences(const char* document);
bool commsAddDevicetoUserPreferences(int handle);
bool commsRemoveDeviceFromUserPreferences(int handle);
bool commsLoadBTLEParameters(const char* document);

/* Power curves of trainers that do not measure power; key = (manufacturer << 16) | model. */
double calculatePowerCurve(int manufacturer, int model, double x0, double x1);
size_t powerCurveName(int manufacturer, int model, char* buffer, size_t size);
bool hasPowerCurve(int manufacturer, int model);
/* Every curve's key, ascending; fills up to capacity and returns how many there are. */
int powerCurveList(int* keys, int capacity);
int powerCurveManufacturer(int key);
int powerCurveModel(int key);

#ifdef __cplusplus
}
#endif
