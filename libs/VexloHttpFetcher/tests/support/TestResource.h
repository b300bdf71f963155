/*
 * Lets a test describe a request by assigning fields: each override returns a copy of its field,
 * so a change made between two calls shows in the next one.
 */
#pragma once

#include <optional>
#include <string>

#include "VexloHttpFetcher/Resource.h"

namespace VexloHttpFetcher::testing {

/// A resource whose six properties are plain fields.
struct TestResource final : Resource {
    Method methodValue = Method::GET;
    std::string pathValue;
    // Set explicitly because a default-constructed nlohmann::json is null, not an empty object.
    nlohmann::json parametersValue = nlohmann::json::object();
    std::optional<std::string> tokenValue;
    std::string baseValue = "https://api.example.com/v1";
    std::optional<TypeBody> bodyValue;

    Method method() const override { return methodValue; }
    std::string path() const override { return pathValue; }
    nlohmann::json parameters() const override { return parametersValue; }
    std::optional<std::string> token() const override { return tokenValue; }
    std::string baseURL() const override { return baseValue; }
    std::optional<TypeBody> typeBody() const override { return bodyValue; }
};

} // namespace VexloHttpFetcher::testing
