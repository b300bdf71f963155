#include <cstdio>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "TestSupport/FailOnQmlWarnings.h"

// Leaks of the system's media stack, which these tests load and which frees some of its state only
// at exit or never: PulseAudio's client, the GLib/GObject/GStreamer registries and the strings
// GStreamer formats for its debug categories. Nothing of this library is listed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n"
           "leak:libpulsecommon\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:__vasprintf_internal\n"
           "leak:libfontconfig.so\n"
           "leak:libsrt-gnutls.so\n";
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
    TestSupport::failTestsOnQmlWarnings();
    // Listing the tests (CTest does it before every run) needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // The views are drawn through OpenGL unless the run asks for Qt Quick's software renderer
    // (which must then load no OpenGL driver).
    const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
    // Mesa's GL driver is unloaded at exit while its globals still point at what it allocated,
    // which the leak checker would then report; keeping it loaded keeps those reachable.
    if (!software) {
        for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
            (void)dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
    }
    // GStreamer is Qt 6.4's own media backend on Linux; its FFmpeg backend is a preview that
    // misses seeks and hangs after a failed source. A caller may still choose another.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    // The views are drawn for real, on an X display (the test run's Xvfb). Without a display the
    // views could not be checked, which is a failure, not a reason to skip.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !qEnvironmentVariableIsSet("DISPLAY")) {
        std::fprintf(stderr,
                     "These tests draw views and need an X display: run them under xvfb-run (scripts/test does).\n");
        return 1;
    }
    if (software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    // Qt's media and view classes need an application object on the test thread.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
