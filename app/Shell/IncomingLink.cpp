/*
 * Puts a link text through a chain of checks: length, parsing, scheme, destination host and last
 * the id item. The first check that fails logs its reason and ends with no link. Lowercased copies
 * serve only for comparing; the result is the address as parsed.
 */
#include "Shell/IncomingLink.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Containers/Deeplinker.h"
#include "Foundation/UrlComponents.h"
#include "Foundation/Uuid.h"
#include "LogCentral/Logger.h"

namespace VexloShell {
namespace {

using VexloContainers::Deeplinker;
using VexloContainers::Host;

std::string lowercased(std::string_view text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
    // above 127 can have as plain char.
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::optional<Foundation::Url> ignored(const std::string& why)
{
    LogCentral::Logger::warn("Link ignored: " + why, __FILE__, "accept", LogCentral::GenericLogIdentifier);
    return std::nullopt;
}

} // namespace

std::optional<Foundation::Url> IncomingLink::accept(std::string_view text)
{
    if (text.size() > maximumLength) {
        return ignored("longer than " + std::to_string(maximumLength) + " bytes");
    }
    auto url = Foundation::Url::parse(text);
    if (!url) {
        return ignored("not a URL");
    }
    if (url->scheme() != Deeplinker::scheme) {
        return ignored("not a " + std::string(Deeplinker::scheme) + " link");
    }
    auto components = Foundation::UrlComponents::parse(url->absoluteString());
    if (!components || !components->host) {
        return ignored("no destination");
    }
    const auto host = lowercased(*components->host);
    const auto match = std::ranges::find_if(
        VexloContainers::allHosts, [&](Host candidate) { return VexloContainers::urlHost(candidate) == host; });
    if (match == VexloContainers::allHosts.end()) {
        return ignored("unknown destination");
    }
    // The outer optional tells whether an id item was seen, the inner one whether it had a value.
    // This way a second id is noticed even if the first was bare.
    std::optional<std::optional<std::string>> id;
    for (const auto& item : components->queryItems.value_or(std::vector<Foundation::UrlQueryItem>{})) {
        if (lowercased(item.name) != "id") {
            continue;
        }
        if (id) {
            return ignored("more than one id");
        }
        id = item.value;
    }
    const bool needsId = *match == Host::classDetails || *match == Host::activityDetails;
    if (needsId && (!id || !*id)) {
        return ignored("no id");
    }
    // An id is checked even for destinations that do not need one, so "id=abc" is refused
    // everywhere.
    if (id && (!*id || !Foundation::Uuid::parse(**id))) {
        return ignored("the id is not a UUID");
    }
    return std::move(*url);
}

} // namespace VexloShell
