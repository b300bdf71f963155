#include <cstdio>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "TestSupport/FailOnQmlWarnings.h"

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
