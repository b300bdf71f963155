#pragma once

#include <QString>

namespace VexloShell {

/// A folder the program reads at run time (its QML modules, its library): beside the build tree's
/// program, the build tree's `buildTree`; anywhere else (installed), `installed` relative to the
/// program's folder, so an installed copy never reads the build tree even on the machine that
/// built it.
/// Thread contract: any thread, once the application is made.
[[nodiscard]] QString programFolder(const QString& buildTree, const QString& installed);

} // namespace VexloShell
