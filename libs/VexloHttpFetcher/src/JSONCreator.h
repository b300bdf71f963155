#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/Data.h"

namespace VexloHttpFetcher::detail {

/// The two body encoders of request building. Pure; any thread.
class JSONCreator {
public:
    JSONCreator() = delete;

    /// The parameters as pretty-printed JSON (UTF-8); none, with an error entry in the system
    /// log, when they cannot be written (text that is not UTF-8).
    static std::optional<Data> createJsonWithParameters(const nlohmann::json& parameters);

    /// "key=value" pairs joined by "&" for the text parameters only (others are left out); keys
    /// as they are, values with the characters of "!*'();:@&=+$,/?%#[] " percent-escaped.
    /// Empty (not none) when no pair is written.
    static std::optional<Data> createFormWithParameters(const nlohmann::json& parameters);
};

} // namespace VexloHttpFetcher::detail
