#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "Reactive/AnyPublisher.h"
#include "Settings/VersionModel.h"
#include "VexloHttpFetcher/Error.h"

namespace Foundation {
class UserDefaults;
}
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloSettings {

/// Asks the service which version of the program is published and whether the installed one
/// must be updated. The request has its own address (the version base URL, a deployment value,
/// with its integration twin chosen by the user default "enabled_qa_server") and goes straight to
/// the transport, past the client's token handling. One service per check.
/// Thread contract: made and asked on the main thread; the answer arrives on the fetcher's
/// delivery scheduler.
class ControlOfVersionService {
public:
    static constexpr std::string_view softwarePath = "software/";
    static constexpr std::string_view softwareIdentifier = "VANTOSA_IOS";
    /// A Boolean set from outside the program: true selects the integration base URL.
    static constexpr std::string_view qaServerKey = "enabled_qa_server";

    /// The two version base URLs, each ending in "/api/v1.0/".
    struct BaseURLs {
        std::string production;
        std::string integration;
    };

    /// The integration base URL when "enabled_qa_server" holds the Boolean true; else production.
    [[nodiscard]] static std::string apiBaseURL(const Foundation::UserDefaults& defaults, const BaseURLs& baseURLs);
    /// `apiBaseURL` + "software/" + "VANTOSA_IOS", joined as plain text; none when that is no URL.
    [[nodiscard]] static std::optional<Foundation::Url> versionURL(std::string_view apiBaseURL);

    /// `versionURL` none: no check can be formed.
    ControlOfVersionService(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                            std::optional<Foundation::Url> versionURL);

    /// One record, or the failure: the transport's, an `HTTPError` for a status above 399 (the
    /// body unread), a `DecodingError` for a body that is no record. None without an address.
    /// The request goes out when the publisher is subscribed.
    [[nodiscard]] std::optional<Reactive::AnyPublisher<VersionModel, VexloHttpFetcher::Error>>
    fetchPublishedVersion() const;
    /// The published version compared with `installedVersion`: true when an update is required.
    [[nodiscard]] std::optional<Reactive::AnyPublisher<bool, VexloHttpFetcher::Error>>
    checkVersion(const std::string& installedVersion) const;

    /// Whether `published` is newer than `installed` by their first two parts, compared as
    /// numbers (1.10 is newer than 1.9; a third part never counts). A text with fewer than two
    /// parts, or whose first two parts are not plain digits, never asks for an update: a check
    /// must not keep the rider out.
    [[nodiscard]] static bool isUpdateRequired(std::string_view published, std::string_view installed);

private:
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_client;
    std::optional<Foundation::Url> m_versionURL;
};

} // namespace VexloSettings
