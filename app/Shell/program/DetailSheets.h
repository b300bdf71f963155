#pragma once

#include "DetailScreenModel.h"
#include "ScreenSheets.h"

namespace VexloShell {

/// The class detail's sheets: the device list or the questionnaire its start gate asks for.
using DetailSheets = ScreenSheets<VexloCatalogue::DetailScreenModel>;

} // namespace VexloShell
