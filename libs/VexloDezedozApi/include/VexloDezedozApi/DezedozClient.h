/*
 * Binds one shared HTTP client to the free functions of ClientOperations.h, so callers need not
 * pass the client with each call. A caller holds the object through whichever of the five
 * interfaces it needs, and a call made there lands in the override here, which hands over its
 * arguments together with the held client. The client pointer is the only state, so calls need no
 * particular order among themselves.
 */
#pragma once

#include <memory>

#include "VexloDezedozApi/ActivityClient.h"
#include "VexloDezedozApi/ClientActivityType.h"
#include "VexloDezedozApi/HistoryClient.h"
#include "VexloDezedozApi/InstructorClient.h"
#include "VexloDezedozApi/MediaClient.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloDezedozApi {

/// The shared HTTP `Client` seen through the five operation groups, for callers that depend on
/// an interface (each member forwards to the function of the same name in ClientOperations.h).
/// Shares ownership of the client. Thread contract: immutable; any thread.
class VEXLODEZEDOZAPI_EXPORT DezedozClient final : public ActivityClient,
                                                   public HistoryClient,
                                                   public ClientActivityType,
                                                   public InstructorClient,
                                                   public MediaClient {
public:
    // The pointer must not be null, because client() dereferences it without a check. Being
    // explicit, the constructor keeps a bare client pointer from turning into a DezedozClient
    // unnoticed.
    explicit DezedozClient(std::shared_ptr<const VexloHttpFetcher::Client> client);

    // The reference stays valid only while this object or another owner keeps the client alive.
    [[nodiscard]] const VexloHttpFetcher::Client& client() const noexcept { return *m_client; }

    // The request waits for a subscription and is made again for each one, so two subscribers to
    // one returned publisher post the activity twice.
    [[nodiscard]] Reactive::AnyPublisher<ResponseActivityUploadedDTO, Error>
    uploadActivity(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                   const std::string& username, const VexloHttpFetcher::Data& activity) const override;
    [[nodiscard]] Reactive::AnyPublisher<ActivityDTO, Error>
    getActivity(const Foundation::UrlComponents& withURLComponents) const override;
    // Deletion begins with the call itself, so dropping or cancelling the publisher does not
    // prevent it.
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, Error>
    deleteActivities(const std::vector<std::string>& uuids, const std::string& accessToken,
                     const std::optional<std::string>& refreshToken, const std::string& username) const override;

    [[nodiscard]] Reactive::AnyPublisher<PaginationDTO<ShortActivityDTO>, Error>
    getListHistory(const std::string& accessToken, const std::string& username,
                   const std::optional<std::string>& refreshToken, std::int64_t page, std::int64_t size,
                   const std::vector<Foundation::UrlQueryItem>& queryItems) const override;
    // The user name comes first here but the access token comes first in getListHistory; both are
    // strings, so swapped arguments still compile.
    [[nodiscard]] Reactive::AnyPublisher<HistoryListDTO, Error>
    getHistory(const std::string& username, const std::string& accessToken,
               const std::optional<std::string>& refreshToken) const override;

    // Unlike uploadActivity, this sends at once, and further subscribers get the same outcome
    // without a second upload.
    [[nodiscard]] Reactive::AnyPublisher<std::string, Error>
    uploadUserAvatar(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                     const std::string& username, const VexloHttpFetcher::Data& userAvatar) const override;

    [[nodiscard]] Reactive::AnyPublisher<InstructorListDTO, Error>
    getInstructors(const std::string& accessToken, const std::string& refreshToken) const override;

    [[nodiscard]] Reactive::AnyPublisher<PaginationDTO<ShortMediaItemDTO>, Error>
    getListOfClasses(const std::string& accessToken, const std::optional<std::string>& refreshToken, std::int64_t page,
                     std::int64_t size, const std::vector<Foundation::UrlQueryItem>& queryItems) const override;
    [[nodiscard]] Reactive::AnyPublisher<ShortMediaItemListDTO, Error>
    getRandomListOfClasses(const std::string& accessToken, const std::string& userId, std::optional<std::int64_t> limit,
                           std::optional<std::int64_t> ignoredLastDone,
                           const std::vector<Foundation::UrlQueryItem>& queryItems) const override;
    [[nodiscard]] Reactive::AnyPublisher<MediaItemDTO, Error> getItemDetail(std::string_view url) const override;

private:
    // Copies of this object share the one client, and the pointer to const limits them to its
    // const operations.
    std::shared_ptr<const VexloHttpFetcher::Client> m_client;
};

} // namespace VexloDezedozApi
