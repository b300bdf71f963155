#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace VexloApiUser::testing {

/// The pairs of a form body as sent ("k=v&k2=v2"), values left percent-encoded.
inline nlohmann::json formFields(const std::string& body)
{
    nlohmann::json form = nlohmann::json::object();
    std::size_t start = 0;
    while (start < body.size()) {
        auto end = body.find('&', start);
        end = end == std::string::npos ? body.size() : end;
        const auto pair = body.substr(start, end - start);
        const auto equals = pair.find('=');
        form[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        start = end + 1;
    }
    return form;
}

} // namespace VexloApiUser::testing
