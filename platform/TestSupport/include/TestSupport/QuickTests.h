#pragma once

#include <functional>

class QQmlEngine;

namespace TestSupport {

/// Runs a Qt Quick test program (`quick_test_main_with_setup` over `name`): each engine it makes
/// is watched for QML warnings (`QmlWarningWatch`), then handed to `prepare` (a module's string
/// table, as the program registers it) before its views load. Returns the program's exit status,
/// failed when a QML warning came. Thread contract: the main thread, once per program.
int runQuickTests(int argc, char** argv, const char* name, std::function<void(QQmlEngine&)> prepare = {});

} // namespace TestSupport
