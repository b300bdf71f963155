/* A C program on the flat interface's log callback, as a caller in another language keeps it:
 * set once, never cleared. The release's own lines reach it until the facade is gone; the
 * logger's closing line, logged as the library's parts go, does not. The exit code is the number
 * of checks that failed. */

#include <stdatomic.h>
#include <stdio.h>
#include <string.h>

#include <VXCommDeviceFramework/VXCommDeviceC.h>

/* The callback runs on whichever library thread logged. */
static atomic_int closingSeen;
static atomic_int loggerClosedSeen;

static void onLine(int level, const char* text)
{
    (void)level;
    if (strstr(text, "VXCommDevice::dtor()") != NULL) {
        atomic_store(&closingSeen, 1);
    }
    if (strstr(text, "Closing logger") != NULL) {
        atomic_store(&loggerClosedSeen, 1);
    }
}

static int failures = 0;

static void expect(const char* what, int ok)
{
    printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    failures += ok ? 0 : 1;
}

int main(void)
{
    commsInit();
    commsSetLogLevel(0);
    commsSetLogCallback(onLine);
    commsRelease();
    expect("the release's first line reaches the callback", atomic_load(&closingSeen));
    expect("the logger's closing line goes to the standing logger", !atomic_load(&loggerClosedSeen));
    return failures;
}
