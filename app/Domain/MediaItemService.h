#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Domain/BasicAlertError.h"
#include "Domain/BasicApiServices.h"
#include "Domain/QueryItems.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/MediaItem.h"

namespace VexloContainer {
class Instructor;
class MediaItemCoreDataProvider;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDezedozApi {
class MediaItemApiProvider;
}

namespace VexloDomain {

/// The store side of the catalogue: the active filters folded into one typed predicate (every
/// value bound, none spliced into SQL) and the catalogue's fetch request in catalogue order,
/// republished on every filter change; also an instructor lookup on the main context.
/// Thread contract: main thread.
class MediaItemService final : public BasicApiServices<BasicAlertError> {
public:
    struct Dependencies {
        std::shared_ptr<const VexloHttpFetcher::Client> client;
        std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> apiRepository;
        std::shared_ptr<VexloContainer::MediaItemCoreDataProvider> storeRepository;
        std::shared_ptr<VexloContainer::ObjectContext> context;
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    };

    explicit MediaItemService(Dependencies dependencies);
    ~MediaItemService() override;

    Reactive::Published<VexloContainer::FetchRequest<VexloContainer::MediaItem>> fetchRequest;
    Reactive::Published<std::optional<QueryItems::ClassPredicate>> compoundPredicate{objectWillChange, std::nullopt};

    [[nodiscard]] const QueryItemsSet& predicates() const noexcept { return m_predicates; }
    /// Changes the filters in place (insert, update, remove), then republishes the predicate and
    /// the request.
    void modifyPredicates(const std::function<void(QueryItemsSet&)>& change);

    /// The stored instructor, or none (a failed fetch is logged).
    [[nodiscard]] std::shared_ptr<VexloContainer::Instructor>
    getInstructor(const VexloContainer::Uuid& uuidInstructor) const;

    /// Classes matching `predicate` in catalogue order; a limit only when one is given.
    static VexloContainer::FetchRequest<VexloContainer::MediaItem>
    makeFetchRequest(std::optional<QueryItems::ClassPredicate> predicate,
                     std::optional<std::size_t> fetchLimit = std::nullopt);

    const Dependencies dependencies;

private:
    QueryItemsSet m_predicates;
};

} // namespace VexloDomain
