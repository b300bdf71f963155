#pragma once

#include <vector>

#include "MainBarRow.h"

namespace VexloShell {

/// The rows of the program's main bar, in the sidebar's order: the one place where a feature's
/// screen joins the main bar (its name, its QML view and the factory of its screen model).
/// A row appears once its screen exists.
[[nodiscard]] std::vector<MainBarRow> mainBarRows();

} // namespace VexloShell
