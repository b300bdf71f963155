#pragma once

#include <curl/curl.h>

#include "VexloHttpFetcher/URLError.h"

namespace VexloHttpFetcher::detail {

/// The transport failure a libcurl result stands for.
URLError::Code urlErrorCode(CURLcode code) noexcept;

} // namespace VexloHttpFetcher::detail
