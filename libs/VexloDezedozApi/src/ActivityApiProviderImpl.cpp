/*
 * Serves ride activities by handing each call to a free client operation; uploads and deletions
 * also pass the user name and tokens kept since construction. Deleting one activity goes through
 * the list form. The client is held by pointer, so it must outlive the provider.
 */
#include "VexloDezedozApi/ActivityApiProviderImpl.h"

#include "Reactive/Fail.h"
#include "VexloDezedozApi/ClientOperations.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloDezedozApi {

using Reactive::AnyPublisher;

ActivityApiProviderImpl::ActivityApiProviderImpl(const VexloHttpFetcher::Client& client, std::string username,
                                                 std::string accessToken, std::string refreshToken)
    : m_client(&client), m_username(std::move(username)), m_accessToken(std::move(accessToken)),
      m_refreshToken(std::move(refreshToken))
{}

AnyPublisher<ActivityDTO, Error> ActivityApiProviderImpl::fetch(const Foundation::Url& url) const
{
    // An absolute URL always splits; the operation refuses components without scheme or host.
    return getActivity(*m_client, Foundation::UrlComponents(url));
}

AnyPublisher<ResponseActivityUploadedDTO, Error> ActivityApiProviderImpl::create(const AnyEncodable& activity) const
{
    // Encoding runs at the call itself, yet its failure reaches the subscriber as a failed
    // publisher, and no upload is started.
    auto bytes = activity.text();
    if (!bytes) {
        return Reactive::Fail<ResponseActivityUploadedDTO, Error>(Error(std::move(bytes.error())));
    }
    return uploadActivity(*m_client, m_accessToken, m_refreshToken, m_username, *bytes);
}

AnyPublisher<Reactive::Void, Error> ActivityApiProviderImpl::deleteActivity(const Foundation::Uuid& uuid) const
{
    return deleteActivities({uuid});
}

AnyPublisher<Reactive::Void, Error>
ActivityApiProviderImpl::deleteActivities(const std::vector<Foundation::Uuid>& uuids) const
{
    // The service has stored identifiers in either case over time; send both forms.
    std::vector<std::string> texts;
    // Two texts per identifier: 3 uuids give 6 entries, the lower-case form of each first.
    texts.reserve(uuids.size() * 2);
    for (const auto& uuid : uuids) {
        texts.push_back(uuid.lowercasedString());
        texts.push_back(uuid.uuidString());
    }
    // The qualifier is needed because the member of the same name hides the free function here.
    return VexloDezedozApi::deleteActivities(*m_client, texts, m_accessToken, m_refreshToken, m_username);
}

} // namespace VexloDezedozApi
