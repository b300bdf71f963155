#pragma once

#include <string_view>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Whether `host` (as a URL writes it) names this machine: "localhost", "::1" or "[::1]", or an
/// address of 127.0.0.0/8 written as four decimal parts of 0 to 255. A name that only begins
/// like one ("127.evil.example", "127.0.0.1.example") is not. The one rule for plain http.
/// Thread contract: a pure function; any thread.
[[nodiscard]] VEXLOHTTPFETCHER_EXPORT bool isLoopbackHost(std::string_view host);

} // namespace VexloHttpFetcher
