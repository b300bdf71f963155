#pragma once

#include "VexloDezedozUI/ColorRef.h"

namespace VexloComponents {

/// The app's named colours. `strava` is resolved when drawn; the other four are looked up once
/// per process (thread-safe) and the same value is returned after. A missing asset is a
/// programming error. Thread contract: any thread.
struct ColorVexlo {
    [[nodiscard]] static const VexloDezedozUI::ColorRef& strava();
    [[nodiscard]] static const VexloDezedozUI::Rgba& primary();
    [[nodiscard]] static const VexloDezedozUI::Rgba& secondary();
    [[nodiscard]] static const VexloDezedozUI::Rgba& success();
    [[nodiscard]] static const VexloDezedozUI::Rgba& error();
};

} // namespace VexloComponents
