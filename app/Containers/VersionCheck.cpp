/*
 * Asks the settings' version service about the installed version and narrows the fetcher's error
 * to its localized description, so a caller sees only `VersionCheckError`.
 */
#include "Containers/VersionCheck.h"

#include <utility>

#include "Settings/ControlOfVersionService.h"

namespace VexloContainers {

VersionCheck::VersionCheck(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                           std::optional<Foundation::Url> versionURL)
    : m_client(std::move(client)), m_versionURL(std::move(versionURL))
{}

std::optional<Reactive::AnyPublisher<bool, VersionCheckError>>
VersionCheck::checkVersion(const std::string& installedVersion)
{
    auto check = VexloSettings::ControlOfVersionService(m_client, m_versionURL).checkVersion(installedVersion);
    // No publisher stays distinct from a failed one: nullopt means there is nothing to subscribe
    // to.
    if (!check) {
        return std::nullopt;
    }
    return check->mapError(
        [](const VexloHttpFetcher::Error& error) { return VersionCheckError{error.localizedDescription()}; });
}

} // namespace VexloContainers
