#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Uuid.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"

namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Draws up to four random classes (repeats allowed) from the catalogue's first page of 200,
/// leaving out the classes the caller names, and stores them.
/// Thread contract: called on the main thread; publishes on the context's queue.
class GetRandomClass {
public:
    virtual ~GetRandomClass() = default;
    /// The stored classes in the order drawn, then finished; an empty list when none is left.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::MediaItem>>, UseCaseError>
    execute(const Foundation::Uuid& excludedUuid, const std::vector<Foundation::Uuid>& excludedUuids) = 0;
};

class GetRandomClassImpl final : public GetRandomClass, public std::enable_shared_from_this<GetRandomClassImpl> {
public:
    /// A number from 0 to `count` - 1, uniformly.
    using Draw = std::function<std::size_t(std::size_t count)>;
    static constexpr std::size_t draws = 4;
    static constexpr std::int64_t pageSize = 200;

    /// `draw` defaults to a generator seeded from the system's entropy.
    GetRandomClassImpl(std::shared_ptr<const VexloDezedozApi::MediaItemApiProviderImpl> apiRepository,
                       std::string accessToken, std::string refreshToken,
                       std::shared_ptr<VexloContainer::ObjectContext> context, Draw draw = nullptr);

    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::MediaItem>>, UseCaseError>
    execute(const Foundation::Uuid& excludedUuid, const std::vector<Foundation::Uuid>& excludedUuids) override;

private:
    std::shared_ptr<const VexloDezedozApi::MediaItemApiProviderImpl> m_apiRepository;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    Draw m_draw;
};

} // namespace VexloUseCases
