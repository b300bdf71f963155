/*
 * Downloads one catalogue page, removes the excluded classes, draws from what is left and hands
 * the draw to ClassListStorage. The exclusions are applied to the downloaded page, not sent with
 * the request, so they shrink the pool. The random source is injectable, which lets a caller make
 * the draw predictable.
 */
#include "UseCases/GetRandomClass.h"

#include <algorithm>
#include <random>
#include <utility>

#include "UseCases/ClassListStorage.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloDezedozApi/ClientOperations.h"

namespace VexloUseCases {
namespace {

GetRandomClassImpl::Draw systemDraw()
{
    // std::function needs a copyable callable, and copies that share one generator continue a
    // single sequence instead of repeating it. `count` must be at least 1: with 0, `count - 1`
    // wraps round to the largest size_t.
    auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
    return
        [generator](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(*generator); };
}

} // namespace

GetRandomClassImpl::GetRandomClassImpl(std::shared_ptr<const VexloDezedozApi::MediaItemApiProviderImpl> apiRepository,
                                       std::string accessToken, std::string refreshToken,
                                       std::shared_ptr<VexloContainer::ObjectContext> context, Draw draw)
    : m_apiRepository(std::move(apiRepository)), m_accessToken(std::move(accessToken)),
      m_refreshToken(std::move(refreshToken)), m_context(std::move(context)),
      m_draw(draw ? std::move(draw) : systemDraw())
{}

Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::MediaItem>>, UseCaseError>
GetRandomClassImpl::execute(const Foundation::Uuid& excludedUuid, const std::vector<Foundation::Uuid>& excludedUuids)
{
    // Keeps the draw function and the context alive until the page arrives. shared_from_this
    // throws std::bad_weak_ptr unless a shared_ptr already owns the object.
    auto self = shared_from_this();
    std::vector<Foundation::Uuid> excluded{excludedUuid};
    excluded.insert(excluded.end(), excludedUuids.begin(), excludedUuids.end());
    return VexloDezedozApi::getListOfClasses(m_apiRepository->client(), m_accessToken, m_refreshToken, 1, pageSize, {})
        .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
        .flatMap([self, excluded](const VexloDezedozApi::PaginationDTO<VexloDezedozApi::ShortMediaItemDTO>& page) {
            std::vector<VexloDezedozApi::ShortMediaItemDTO> remaining;
            for (const auto& record : page.list) {
                if (std::find(excluded.begin(), excluded.end(), record.uuid) == excluded.end()) {
                    remaining.push_back(record);
                }
            }
            std::vector<VexloDezedozApi::ShortMediaItemDTO> drawn;
            // A drawn record stays in `remaining`, so a pool of two with indices 1, 0, 1, 1 still
            // gives four entries. The empty check ends the loop before the draw function can be
            // called with 0.
            for (std::size_t draw = 0; draw < draws && !remaining.empty(); ++draw) {
                drawn.push_back(remaining[self->m_draw(remaining.size())]);
            }
            return ClassListStorage::store(drawn, self->m_context);
        });
}

} // namespace VexloUseCases
