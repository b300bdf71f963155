#pragma once

#include <string>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Whether a name is free, for the REST clients that ask: each case carries a message.
struct VEXLOHTTPFETCHER_EXPORT Availability {
    enum class Case { available, taken, invalid, pending };

    Case kind;
    std::string message;

    friend bool operator==(const Availability&, const Availability&) = default;
};

} // namespace VexloHttpFetcher
