/*
 * Turns a program link into a destination. handle() filters by scheme and publishes through
 * `link`, while parse() does the matching and touches no state, so it can be used alone.
 */
#include "Containers/Deeplinker.h"

#include <algorithm>
#include <cctype>

namespace VexloContainers {
namespace {

std::string lowercased(std::string_view text)
{
    std::string result(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

std::string_view urlHost(Host host) noexcept
{
    switch (host) {
    case Host::dashboard:
        return "dashboard";
    case Host::listOfClass:
        return "listofclass";
    case Host::classDetails:
        return "classdetails";
    case Host::activityDetails:
        return "activitydetails";
    case Host::login:
        return "login";
    }
    return {};
}

void Deeplinker::handle(const Foundation::Url& url)
{
    if (url.scheme() != scheme) {
        return;
    }
    auto components = Foundation::UrlComponents::parse(url.absoluteString());
    if (!components) {
        return;
    }
    link = parse(*components);
}

std::optional<Deeplinker::Deeplink> Deeplinker::parse(const Foundation::UrlComponents& components)
{
    // An empty host must stop here: an empty string is contained in every text and would match
    // dashboard, the first candidate.
    if (!components.host || components.host->empty()) {
        return std::nullopt;
    }
    const auto host = lowercased(*components.host);
    // Order decides between several matches: "DETAILS" becomes "details", which is in both
    // "classdetails" and "activitydetails", and gives classDetails because it comes first.
    const auto match = std::ranges::find_if(
        allHosts, [&](Host candidate) { return lowercased(urlHost(candidate)).find(host) != std::string::npos; });
    if (match == allHosts.end()) {
        return std::nullopt;
    }
    Deeplink result{std::nullopt, *match};
    if (components.queryItems) {
        const auto item = std::ranges::find_if(
            *components.queryItems, [](const auto& candidate) { return lowercased(candidate.name) == "id"; });
        if (item != components.queryItems->end()) {
            result.id = item->value;
        }
    }
    return result;
}

} // namespace VexloContainers
