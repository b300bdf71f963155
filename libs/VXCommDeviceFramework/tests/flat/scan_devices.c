/* A C program on the flat interface: scans the radios (the simulated ones under
 * VX_BLUETOOTH=simulated), then prints each device found with its protocols. Exit code 0 when at
 * least the expected number of devices was found before the bound, among them ANT and Bluetooth
 * LE ones. */

#define _POSIX_C_SOURCE 200809L

#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <VXCommDeviceFramework/VXCommDeviceC.h>

/* Counted on the library's thread, read on this one. */
static atomic_int protocolEvents = 0;

static void onProtocolEvent(int event, int protocol)
{
    (void)event;
    (void)protocol;
    atomic_fetch_add(&protocolEvents, 1);
}

/* True once the expected number of devices is listed and both radios have reported one: the ANT
 * radio may report after the Bluetooth LE adapter has already listed the expected number. */
static int scanComplete(int expected)
{
    const int total = commsDevicesCountTotal();
    if (total < expected) {
        return 0;
    }
    int* handles = malloc(sizeof(int) * (size_t)total);
    if (handles == NULL) {
        return 0;
    }
    const int listed = commsDiscoveredDeviceList(0, handles, total);
    int ant = 0;
    int btle = 0;
    for (int i = 0; i < listed && i < total; ++i) {
        ant += commsDeviceHasAnt(handles[i]) ? 1 : 0;
        btle += commsDeviceHasBtle(handles[i]) ? 1 : 0;
    }
    free(handles);
    return ant > 0 && btle > 0;
}

int main(int argc, char** argv)
{
    const int expected = argc > 1 ? atoi(argv[1]) : 1;
    const struct timespec pause = {0, 100 * 1000 * 1000};
    commsInit();
    commsInit();         /* a second call builds nothing */
    commsSetLogLevel(3); /* warnings and errors only */
    commsProtocolSetEventCallback(onProtocolEvent);
    commsAddProtocol(0);
    commsAddProtocol(1);
    commsStartScan();
    /* Waits for the devices to be reported, within a bound (200 pauses of 100 ms). */
    for (int round = 0; round < 200 && !scanComplete(expected); ++round) {
        nanosleep(&pause, NULL);
    }
    commsStopScan();

    int handles[4];
    const int count = commsDiscoveredDeviceList(0, handles, 4);
    int* all = malloc(sizeof(int) * (size_t)(count > 0 ? count : 1));
    const int listed = all != NULL ? commsDiscoveredDeviceList(0, all, count) : 0;
    printf("found %d devices (first list cut at 4: %s)\n", listed, count > 4 ? "yes" : "no");
    int ant = 0;
    int btle = 0;
    for (int i = 0; i < listed && all != NULL && i < count; ++i) {
        ant += commsDeviceHasAnt(all[i]) ? 1 : 0;
        btle += commsDeviceHasBtle(all[i]) ? 1 : 0;
        char name[64];
        char small[4];
        const size_t length = commsDeviceName(all[i], name, sizeof name);
        const size_t cut = commsDeviceName(all[i], small, sizeof small);
        printf("%d \"%s\" %s%s name length %zu, truncated copy \"%s\" (%s)\n", all[i], name,
               commsDeviceHasAnt(all[i]) ? "ANT" : "", commsDeviceHasBtle(all[i]) ? " BTLE" : "", length, small,
               cut >= sizeof small ? "truncated" : "whole");
    }
    free(all);
    printf("protocol events: %s\n", atomic_load(&protocolEvents) > 0 ? "yes" : "no");
    const int ok = listed >= expected && ant > 0 && btle > 0 && atomic_load(&protocolEvents) > 0;
    commsRelease();
    commsRelease(); /* nothing left to release */
    printf("after release: %d devices\n", commsDevicesCountTotal());
    return ok ? 0 : 1;
}
