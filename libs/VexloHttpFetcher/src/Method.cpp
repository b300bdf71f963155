/*
 * Maps Method values to their text and back through one table, so both directions agree.
 */
#include "VexloHttpFetcher/Method.h"

#include <array>
#include <utility>

namespace VexloHttpFetcher {

namespace {

constexpr std::array<std::pair<Method, std::string_view>, 6> kNames{{
    {Method::GET, "GET"},
    {Method::POST, "POST"},
    {Method::PUT, "PUT"},
    {Method::PATCH, "PATCH"},
    {Method::DELETE, "DELETE"},
    {Method::JSON, "JSON"},
}};

} // namespace

std::string_view rawValue(Method method) noexcept
{
    for (const auto& [candidate, name] : kNames) {
        if (candidate == method) {
            return name;
        }
    }
    // Reached only for a value that has no row in the table.
    return "GET";
}

std::optional<Method> methodFromRawValue(std::string_view text) noexcept
{
    for (const auto& [method, name] : kNames) {
        // The match is exact, so "get" yields nothing.
        if (name == text) {
            return method;
        }
    }
    return std::nullopt;
}

} // namespace VexloHttpFetcher
