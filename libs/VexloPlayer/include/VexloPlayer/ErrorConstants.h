#pragma once

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Offered to callers as a namespace-like record; it holds nothing.
struct VEXLOPLAYER_EXPORT ErrorConstants {};

} // namespace VexloPlayer
