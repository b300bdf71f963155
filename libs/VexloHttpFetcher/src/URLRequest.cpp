/*
 * Keeps header fields in the order they were first set and finds them by name without regard to
 * case, so setting a field again replaces its value.
 */
#include "VexloHttpFetcher/URLRequest.h"

#include <algorithm>
#include <cctype>

namespace VexloHttpFetcher {

namespace {

bool sameField(std::string_view lhs, std::string_view rhs)
{
    return std::ranges::equal(lhs, rhs, [](char a, char b) {
        // `tolower` is undefined for negative values, which a plain `char` above 127 can be, hence
        // the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

void URLRequest::setValue(std::string value, std::string_view field)
{
    for (auto& [name, existing] : m_headers) {
        if (sameField(name, field)) {
            // The first spelling of the name stays: setting "content-type" after "Content-Type"
            // changes only the value.
            existing = std::move(value);
            return;
        }
    }
    m_headers.emplace_back(std::string(field), std::move(value));
}

std::optional<std::string> URLRequest::value(std::string_view field) const
{
    for (const auto& [name, existing] : m_headers) {
        if (sameField(name, field)) {
            return existing;
        }
    }
    return std::nullopt;
}

} // namespace VexloHttpFetcher
