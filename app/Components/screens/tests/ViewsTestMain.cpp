// The main of the view tests: Qt Quick offscreen under the software renderer, and each test fails
// on the QML warnings printed while it ran.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "TestSupport/FailOnQmlWarnings.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSupport::failTestsOnQmlWarnings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
