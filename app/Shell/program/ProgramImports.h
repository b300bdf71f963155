#pragma once

class QQmlEngine;

namespace VexloShell {

/// Where `engine` finds the program's QML modules: those compiled into the program, each with its
/// qmldir under ":/<module>", and those of its shared libraries (the kit's, the sign-in screens',
/// the player's) in the folder on disk, which is searched first. Beside the build tree's program
/// that folder is the build tree's; installed, it is found relative to the program. The window
/// sets them up for its stand-in, so the program's own call finds them in place.
/// Thread contract: the engine's thread, once the application is made.
void addProgramImportPaths(QQmlEngine& engine);

} // namespace VexloShell
