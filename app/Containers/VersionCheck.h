#pragma once

#include <memory>
#include <optional>

#include "Containers/ControlOfVersionService.h"
#include "Foundation/Url.h"

namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloContainers {

/// The start-up's version check over the settings' `ControlOfVersionService`: its failures
/// reach the manager as their description. One per check.
/// Thread contract: the main thread; the answer arrives on the fetcher's delivery scheduler.
class VersionCheck final : public ControlOfVersionService {
public:
    VersionCheck(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> client,
                 std::optional<Foundation::Url> versionURL);

    [[nodiscard]] std::optional<Reactive::AnyPublisher<bool, VersionCheckError>>
    checkVersion(const std::string& installedVersion) override;

private:
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_client;
    std::optional<Foundation::Url> m_versionURL;
};

} // namespace VexloContainers
