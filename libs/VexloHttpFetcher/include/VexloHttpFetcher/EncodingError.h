#pragma once

#include <string>
#include <vector>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Why a value could not be written as JSON (a float that is not finite). A plain value.
struct VEXLOHTTPFETCHER_EXPORT EncodingError {
    /// Where it failed: member names and "[index]" entries from the root.
    std::vector<std::string> codingPath;
    std::string debugDescription;

    [[nodiscard]] std::string description() const;

    friend bool operator==(const EncodingError&, const EncodingError&) = default;
};

} // namespace VexloHttpFetcher
