#pragma once

#include <string>
#include <vector>

#include "VexloDezedozApi/ActivityApiProvider.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloDezedozApi {

/// The activity provider over the training-service operations, for one rider and their tokens.
/// It does not own the client, which must outlive it (the application context holds it).
/// Each operation reads the rider and tokens when called; changing them later does not affect a
/// request already made. Deletions send each identifier twice, in lower and in upper case, and
/// start at once. Thread contract: use (and change) it from one thread at a time; results arrive
/// on the client fetcher's delivery scheduler.
class VEXLODEZEDOZAPI_EXPORT ActivityApiProviderImpl final : public ActivityApiProvider {
public:
    ActivityApiProviderImpl(const VexloHttpFetcher::Client& client, std::string username, std::string accessToken,
                            std::string refreshToken);

    [[nodiscard]] const VexloHttpFetcher::Client& client() const noexcept { return *m_client; }
    [[nodiscard]] const std::string& username() const noexcept { return m_username; }
    [[nodiscard]] const std::string& accessToken() const noexcept { return m_accessToken; }
    [[nodiscard]] const std::string& refreshToken() const noexcept { return m_refreshToken; }
    void setUsername(std::string username) { m_username = std::move(username); }
    void setAccessToken(std::string accessToken) { m_accessToken = std::move(accessToken); }
    void setRefreshToken(std::string refreshToken) { m_refreshToken = std::move(refreshToken); }

    [[nodiscard]] Reactive::AnyPublisher<ActivityDTO, Error> fetch(const Foundation::Url& url) const override;
    /// An encoding failure fails at once and sends nothing.
    [[nodiscard]] Reactive::AnyPublisher<ResponseActivityUploadedDTO, Error>
    create(const AnyEncodable& activity) const override;
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivity(const Foundation::Uuid& uuid) const override;
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivities(const std::vector<Foundation::Uuid>& uuids) const override;

private:
    const VexloHttpFetcher::Client* m_client; // not owned
    std::string m_username;
    std::string m_accessToken;
    std::string m_refreshToken;
};

} // namespace VexloDezedozApi
