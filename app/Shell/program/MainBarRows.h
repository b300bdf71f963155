#pragma once

#include <string>
#include <vector>

#include "MainBarRow.h"

namespace VexloShell {

/// The rows of the program's main bar, in the sidebar's order: the one place where a feature's
/// screen joins the main bar (its name, its QML view and the factory of its screen model).
/// A row appears once its screen exists. `appStoreLink`: the deployment's store page, which the
/// settings' rating row opens (empty: no such row).
[[nodiscard]] std::vector<MainBarRow> mainBarRows(const std::string& appStoreLink);

} // namespace VexloShell
