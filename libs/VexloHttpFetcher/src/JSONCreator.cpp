/*
 * Encodes request parameters as indented JSON, or as a form whose values are escaped byte by byte.
 */
#include "JSONCreator.h"

#include <string_view>

#include "SystemLog.h"

namespace VexloHttpFetcher::detail {

namespace {

constexpr std::string_view kEscapeSet = "!*'();:@&=+$,/?%#[] ";
constexpr char kHex[] = "0123456789ABCDEF";

void appendEscaped(Data& out, std::string_view value)
{
    for (const char c : value) {
        // '%' is in the set as well, so a value that is already escaped is escaped again: "%20"
        // becomes "%2520".
        if (kEscapeSet.find(c) != std::string_view::npos) {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
}

} // namespace

std::optional<Data> JSONCreator::createJsonWithParameters(const nlohmann::json& parameters)
{
    try {
        return parameters.dump(2);
    } catch (const nlohmann::json::exception&) {
        systemLogError("createJsonWithParameters(parameters:)");
        return std::nullopt;
    }
}

std::optional<Data> JSONCreator::createFormWithParameters(const nlohmann::json& parameters)
{
    Data form;
    // Parameters that are null or an array give an empty form, not a failure.
    if (!parameters.is_object()) {
        return form;
    }
    for (const auto& [key, value] : parameters.items()) {
        if (!value.is_string()) {
            continue;
        }
        // Tests the output instead of the loop position, so skipped parameters leave no stray '&'
        // at the front.
        if (!form.empty()) {
            form.push_back('&');
        }
        form.append(key).push_back('=');
        appendEscaped(form, value.get_ref<const std::string&>());
    }
    return form;
}

} // namespace VexloHttpFetcher::detail
