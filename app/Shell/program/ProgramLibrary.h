#pragma once

#include <expected>
#include <string>

#include "Program.h"

namespace VexloShell {

/// The program library's entry (`vexloMakeProgram`).
using MakeProgram = decltype(&vexloMakeProgram);

/// Loads the program's library and finds its entry; the message says why when it cannot. Beside
/// the build tree's program the library is the build tree's; anywhere else (installed) it is found
/// relative to the program, so an installed copy never loads the build tree's. Loaded once, for the
/// rest of the process (its QML types and static plugins are registered with Qt for good).
/// Thread contract: the main thread, after the QGuiApplication is made.
[[nodiscard]] std::expected<MakeProgram, std::string> loadProgramLibrary();

} // namespace VexloShell
