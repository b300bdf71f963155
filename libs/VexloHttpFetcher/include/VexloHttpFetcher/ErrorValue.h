#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// A generic error object: domain, code and an information map, for callers that need an error
/// in that form (`HTTPError::value`). A plain value.
struct VEXLOHTTPFETCHER_EXPORT ErrorValue {
    std::string domain;
    int code = 0;
    /// A JSON object.
    nlohmann::json userInfo = nlohmann::json::object();

    /// "The operation could not be completed. (<domain> error <code>.)"
    [[nodiscard]] std::string localizedDescription() const;
};

} // namespace VexloHttpFetcher
