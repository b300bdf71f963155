#pragma once

#include <string>

namespace VexloHttpFetcher {

/// Bytes of a request or response body (not necessarily text).
using Data = std::string;

} // namespace VexloHttpFetcher
