/*
 * Finds out whether a newer version is published than the one installed. A caller first gets the
 * base URL and the version URL from the two static helpers, then builds the service with that URL
 * and calls checkVersion. That call maps the record from fetchPublishedVersion through
 * isUpdateRequired, so the comparison runs only when an answer arrives. A missing client or URL
 * gives no publisher at all, while a failed request or decode comes through the publisher as its
 * error.
 */
#include "Settings/ControlOfVersionService.h"

#include <algorithm>
#include <compare>
#include <utility>
#include <vector>

#include "Foundation/UserDefaults.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloSettings {

namespace {

/// The text split at every "."; an empty text is one empty part.
std::vector<std::string_view> parts(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            result.push_back(text.substr(start));
            return result;
        }
        // The parts are views into the caller's text, which must outlive them. "1.10.2" gives "1",
        // "10" and "2"; "1." gives "1" and an empty part, which number() then refuses.
        result.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

/// The part's digits without leading zeros; none when it holds anything but digits.
std::optional<std::string_view> number(std::string_view part)
{
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Dropping leading zeros makes "07" equal to "7" and lets compare() go by length. "0" and "00"
    // become an empty text, which is still a number, unlike none.
    const auto first = part.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : part.substr(first);
}

/// Compares two digit strings without leading zeros as numbers, of any length.
std::strong_ordering compare(std::string_view lhs, std::string_view rhs)
{
    // With no leading zeros the longer number is the larger: "10" beats "9" by 2 digits to 1,
    // where a plain text comparison would put "9" first. Nothing is converted to an integer, so no
    // length can overflow.
    if (lhs.size() != rhs.size()) {
        return lhs.size() <=> rhs.size();
    }
    return lhs.compare(rhs) <=> 0;
}

} // namespace

std::string ControlOfVersionService::apiBaseURL(const Foundation::UserDefaults& defaults, const BaseURLs& baseURLs)
{
    const auto qa = defaults.boolean(qaServerKey);
    return qa && *qa ? baseURLs.integration : baseURLs.production;
}

std::optional<Foundation::Url> ControlOfVersionService::versionURL(std::string_view apiBaseURL)
{
    // No slash is added at the joint: a base ending in "v1.0" would give "v1.0software/".
    std::string text(apiBaseURL);
    text += softwarePath;
    text += softwareIdentifier;
    auto url = Foundation::Url::parse(text);
    if (!url) {
        return std::nullopt;
    }
    return std::move(*url);
}

ControlOfVersionService::ControlOfVersionService(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                                                 std::optional<Foundation::Url> versionURL)
    : m_client(std::move(client)), m_versionURL(std::move(versionURL))
{}

std::optional<Reactive::AnyPublisher<VersionModel, VexloHttpFetcher::Error>>
ControlOfVersionService::fetchPublishedVersion() const
{
    if (!m_versionURL || !m_client) {
        return std::nullopt;
    }
    // A plain GET with the transport's defaults; a status above 399 fails there, body unread.
    return m_client->data(VexloHttpFetcher::URLRequest(*m_versionURL))
        .tryMap([](const VexloHttpFetcher::Data& data) -> std::expected<VersionModel, VexloHttpFetcher::Error> {
            auto record = VexloHttpFetcher::VexloDecoder().decode<VersionModel>(data);
            if (!record) {
                return std::unexpected(VexloHttpFetcher::Error(std::move(record.error())));
            }
            return std::move(*record);
        });
}

std::optional<Reactive::AnyPublisher<bool, VexloHttpFetcher::Error>>
ControlOfVersionService::checkVersion(const std::string& installedVersion) const
{
    auto fetch = fetchPublishedVersion();
    if (!fetch) {
        return std::nullopt;
    }
    // The lambda keeps its own copy of the installed version, because the answer can arrive after
    // the caller's string is gone. Only a record is mapped, so a failed check stays an error and
    // doesn't turn into false.
    return fetch->map(
        [installedVersion](const VersionModel& model) { return isUpdateRequired(model.version, installedVersion); });
}

bool ControlOfVersionService::isUpdateRequired(std::string_view published, std::string_view installed)
{
    const auto publishedParts = parts(published);
    const auto installedParts = parts(installed);
    // This also guards the reads of parts 0 and 1 below: "2" alone has just one part.
    if (publishedParts.size() < 2 || installedParts.size() < 2) {
        return false;
    }
    const auto publishedMajor = number(publishedParts[0]);
    const auto publishedMinor = number(publishedParts[1]);
    const auto installedMajor = number(installedParts[0]);
    const auto installedMinor = number(installedParts[1]);
    if (!publishedMajor || !publishedMinor || !installedMajor || !installedMinor) {
        return false;
    }
    // The minor parts count only when the major parts are equal: published 1.9 against installed
    // 2.0 is false, although 9 is more than 0.
    const auto major = compare(*publishedMajor, *installedMajor);
    if (major != 0) {
        return major > 0;
    }
    return compare(*publishedMinor, *installedMinor) > 0;
}

} // namespace VexloSettings
