#pragma once

#include <expected>
#include <optional>
#include <string>

#include "VexloHttpFetcher/DecodingError.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloSettings {

/// What the version endpoint answers: the published version, with a kind and an address that are
/// kept but never read. Other keys are ignored. A plain value; any thread.
struct VersionModel {
    std::optional<std::string> type;
    std::string version;
    std::optional<std::string> url;

    /// "version" must be a text; "type" and "url" may be missing.
    static std::expected<VersionModel, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);

    friend bool operator==(const VersionModel&, const VersionModel&) = default;
};

} // namespace VexloSettings
