#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "VexloDezedozUI/RendererChoice.h"
#include "support/SecretServiceSession.h"

// Leaks of the system's media and font stacks, which the intro video loads and which free some
// of their state only at exit or never, and of the drawing state Qt keeps until exit under its
// software renderer (the pixmap store's textures and images, raster paint engines), as in the UI
// kit's QML tests. Nothing of this library is listed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\n"
           "leak:libQt6Quick.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:__vasprintf_internal\n"
           "leak:libfontconfig.so\n"
           "leak:libsrt-gnutls.so\n"
           "leak:secret_item_new_for_dbus_path\n";
}

// This runtime (GCC 12's) takes a dynamic TLS block that happens to start 16 bytes into a page for
// one laid out by glibc before 2.25 and reads the 16 bytes before it (here: the allocator's chunk
// header) as that block's address and size; the leak check at exit then scans that made-up range
// and dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"). The media
// stack's block starts at another place in its page from run to run, so that happens now and
// then. Since glibc 2.25 the blocks are plain heap chunks reachable from the thread's vector of
// them, so nothing goes unscanned with the interception off (google/sanitizers#1322; later
// runtimes dropped the guess).
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Mesa's driver is unloaded at exit while its globals still point at what it allocated.
    for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
        (void)dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    // Under xvfb the screens are drawn by the renderer the program picks on this machine, with the
    // video; without a display they render offscreen with the software renderer (no video frames).
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        VexloDezedozUI::applyRendererChoice();
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The private keyring's bus comes first: GLib keeps the first session-bus connection any
    // library opens, and one opened before would reach the outer session's keyring, which
    // prompts for a password no one can type.
    (void)VexloKeychain::testing::SecretServiceSession::shared();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
