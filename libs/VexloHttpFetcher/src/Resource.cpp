/*
 * Turns a resource's description into a `URLRequest`. The body type decides where the parameters
 * go: into the query, into a JSON body or into a form body. The URL is built first, so a bad
 * address ends the work before a body or header is made. Headers follow from the token and the
 * body type, and the method is filled in last.
 */
#include "VexloHttpFetcher/Resource.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "Foundation/UrlQueryItem.h"
#include "JSONCreator.h"
#include "RequestUrl.h"

namespace VexloHttpFetcher {

namespace {

// A parameter value as text for the query: texts unchanged, numbers in decimal, Booleans as
// true or false, anything else as compact JSON.
std::string queryText(const nlohmann::json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        std::array<char, 32> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
        std::string text(buffer.data(), result.ptr);
        // `to_chars` writes the shortest text that reads back as the same number, so 70.0 comes
        // out as "70" and becomes "70.0" here, while 0.5 or 1e+30 stay as they are. The finite
        // check keeps "inf" and "nan" from getting a ".0".
        if (std::isfinite(number) && text.find_first_of(".e") == std::string::npos) {
            text.append(".0");
        }
        return text;
    }
    // `dump` throws on text that is not valid UTF-8, for example inside an array. The parameter
    // then goes out with an empty value and the request is still made.
    try {
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

} // namespace

std::expected<URLRequest, URLError> Resource::request(const nlohmann::json& /*additionalParameters*/) const
{
    const auto body = typeBody();
    const auto params = parameters();

    // Stays unset for the other body types, which leaves the query out of the URL building. For
    // `URL` it is set even when the parameters are no object, and is then an empty list.
    std::optional<std::vector<Foundation::UrlQueryItem>> query;
    if (body == TypeBody::URL) {
        query.emplace();
        if (params.is_object()) {
            for (const auto& [key, value] : params.items()) {
                query->push_back(Foundation::UrlQueryItem{key, queryText(value)});
            }
        }
    }
    auto url = detail::makeRequestUrl(baseURL(), path(), query);
    if (!url) {
        return std::unexpected(std::move(url.error()));
    }
    URLRequest request(std::move(*url));

    if (body == TypeBody::JSON) {
        request.httpBody = detail::JSONCreator::createJsonWithParameters(params);
    } else if (body == TypeBody::SERIAL || body == TypeBody::MultiPart) {
        request.httpBody = detail::JSONCreator::createFormWithParameters(params);
    }

    const auto bearer = token();
    // An empty token counts as none: neither "Authorization" nor "Accept" is set for it.
    if (bearer && !bearer->empty()) {
        request.setValue("Bearer " + *bearer, "Authorization");
        request.setValue("application/json", "Accept");
        if (body == TypeBody::JSON) {
            request.setValue("application/json; charset=UTF-8", "Content-type");
        } else if (body == TypeBody::MultiPart) {
            request.setValue("Keep-Alive", "Connection");
            request.setValue("no-cache", "Cache-Control");
        } else {
            request.setValue("application/x-www-form-urlencoded", "Content-type");
        }
    }
    // A body always says what it is, token or not; a caller may set another type afterwards.
    if (request.httpBody && !request.value("Content-type")) {
        if (body == TypeBody::JSON) {
            request.setValue("application/json; charset=UTF-8", "Content-type");
        } else if (body == TypeBody::SERIAL) {
            request.setValue("application/x-www-form-urlencoded", "Content-type");
        }
    }
    request.httpMethod = std::string(rawValue(method()));
    return request;
}

} // namespace VexloHttpFetcher
