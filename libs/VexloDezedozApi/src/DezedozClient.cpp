/*
 * Offers the service operations as methods of an object that holds the HTTP client, so callers
 * need not pass it along. Each method forwards its arguments unchanged to the free function of the
 * same name in ClientOperations and returns that function's publisher. There is no other state,
 * checking or error handling here, so a change in behaviour belongs in the free functions.
 */
#include "VexloDezedozApi/DezedozClient.h"

#include "VexloDezedozApi/ClientOperations.h"

namespace VexloDezedozApi {

using Reactive::AnyPublisher;

// Shares ownership, which keeps the HTTP client alive as long as this object. The pointer must not
// be null: the methods dereference it without a test.
DezedozClient::DezedozClient(std::shared_ptr<const VexloHttpFetcher::Client> client) : m_client(std::move(client)) {}

AnyPublisher<ResponseActivityUploadedDTO, Error>
DezedozClient::uploadActivity(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                              const std::string& username, const VexloHttpFetcher::Data& activity) const
{
    // The namespace prefix is needed here and in the methods below, because inside the class the
    // plain name finds the member and hides the free function.
    return VexloDezedozApi::uploadActivity(*m_client, accessToken, refreshToken, username, activity);
}

AnyPublisher<ActivityDTO, Error> DezedozClient::getActivity(const Foundation::UrlComponents& withURLComponents) const
{
    // Components without a scheme or host are turned down by the free function, and the refusal
    // arrives through the publisher.
    return VexloDezedozApi::getActivity(*m_client, withURLComponents);
}

AnyPublisher<Reactive::Void, Error> DezedozClient::deleteActivities(const std::vector<std::string>& uuids,
                                                                    const std::string& accessToken,
                                                                    const std::optional<std::string>& refreshToken,
                                                                    const std::string& username) const
{
    // Success carries no value; a refused deletion carries its HTTP status in the error.
    return VexloDezedozApi::deleteActivities(*m_client, uuids, accessToken, refreshToken, username);
}

AnyPublisher<PaginationDTO<ShortActivityDTO>, Error>
DezedozClient::getListHistory(const std::string& accessToken, const std::string& username,
                              const std::optional<std::string>& refreshToken, std::int64_t page, std::int64_t size,
                              const std::vector<Foundation::UrlQueryItem>& queryItems) const
{
    // The token goes first here and second in getHistory. The compiler cannot tell the two strings
    // apart, so compare the order with the free function when changing either signature.
    return VexloDezedozApi::getListHistory(*m_client, accessToken, username, refreshToken, page, size, queryItems);
}

AnyPublisher<HistoryListDTO, Error> DezedozClient::getHistory(const std::string& username,
                                                              const std::string& accessToken,
                                                              const std::optional<std::string>& refreshToken) const
{
    // Username comes first in both signatures, unlike in the other methods that take one.
    return VexloDezedozApi::getHistory(*m_client, username, accessToken, refreshToken);
}

AnyPublisher<std::string, Error> DezedozClient::uploadUserAvatar(const std::string& accessToken,
                                                                 const std::optional<std::string>& refreshToken,
                                                                 const std::string& username,
                                                                 const VexloHttpFetcher::Data& userAvatar) const
{
    // The refresh token sits between access token and username in this call, as in uploadActivity,
    // whereas getListHistory puts it after the username.
    return VexloDezedozApi::uploadUserAvatar(*m_client, accessToken, refreshToken, username, userAvatar);
}

AnyPublisher<InstructorListDTO, Error> DezedozClient::getInstructors(const std::string& accessToken,
                                                                     const std::string& refreshToken) const
{
    // The refresh token is a plain string in this method, not an optional one, so a caller that
    // has none must still pass a text.
    return VexloDezedozApi::getInstructors(*m_client, accessToken, refreshToken);
}

AnyPublisher<PaginationDTO<ShortMediaItemDTO>, Error>
DezedozClient::getListOfClasses(const std::string& accessToken, const std::optional<std::string>& refreshToken,
                                std::int64_t page, std::int64_t size,
                                const std::vector<Foundation::UrlQueryItem>& queryItems) const
{
    return VexloDezedozApi::getListOfClasses(*m_client, accessToken, refreshToken, page, size, queryItems);
}

AnyPublisher<ShortMediaItemListDTO, Error>
DezedozClient::getRandomListOfClasses(const std::string& accessToken, const std::string& userId,
                                      std::optional<std::int64_t> limit, std::optional<std::int64_t> ignoredLastDone,
                                      const std::vector<Foundation::UrlQueryItem>& queryItems) const
{
    // limit and ignoredLastDone have the same type and stand side by side, so an accidental swap
    // would compile.
    return VexloDezedozApi::getRandomListOfClasses(*m_client, accessToken, userId, limit, ignoredLastDone, queryItems);
}

AnyPublisher<MediaItemDTO, Error> DezedozClient::getItemDetail(std::string_view url) const
{
    // Needs a complete address, not a path relative to the service base.
    return VexloDezedozApi::getItemDetail(*m_client, url);
}

} // namespace VexloDezedozApi
