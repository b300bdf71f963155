#pragma once

#include <string>
#include <vector>

#include "VexloHttpFetcher/VexloHttpFetcherExport.h"

namespace VexloHttpFetcher {

/// Why a JSON document did not decode into the requested type. The first failure ends the
/// decoding of the whole document. A plain value; any thread.
struct VEXLOHTTPFETCHER_EXPORT DecodingError {
    enum class Kind {
        keyNotFound,   ///< a required member is missing
        valueNotFound, ///< a required member is JSON null
        typeMismatch,  ///< a value of the wrong JSON kind (a text where a number belongs, ...)
        dataCorrupted, ///< the right kind but an unusable value (not JSON, 300 for a UInt8, bad UUID)
    };

    Kind kind;
    /// Where it failed: member names and "[index]" entries from the document's root.
    std::vector<std::string> codingPath;
    std::string debugDescription;

    /// The path as one text: "items[3].uuid"; empty at the root.
    [[nodiscard]] std::string pathText() const;
    /// "keyNotFound at items[3].uuid: No value associated with key \"uuid\"."
    [[nodiscard]] std::string description() const;

    friend bool operator==(const DecodingError&, const DecodingError&) = default;
};

[[nodiscard]] VEXLOHTTPFETCHER_EXPORT const char* toString(DecodingError::Kind kind) noexcept;

} // namespace VexloHttpFetcher
