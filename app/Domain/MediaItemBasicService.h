/*
 * Holds one observable class together with the provider and contexts used around it, and does no
 * fetching or saving of its own. The constructor hands the client to the base and keeps the rest
 * as members.
 */
#pragma once

#include <memory>

#include "Domain/BasicAlertError.h"
#include "Domain/BasicApiServices.h"

namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDezedozApi {
class MediaItemApiProvider;
}

namespace VexloDomain {

/// One class with what its users need to reach it: the class provider and the store's contexts.
/// Thread contract: main thread.
class MediaItemBasicService final : public BasicApiServices<BasicAlertError> {
public:
    struct Dependencies {
        std::shared_ptr<const VexloHttpFetcher::Client> client;
        std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> apiRepository;
        std::shared_ptr<VexloContainer::ObjectContext> context;
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    };

    // The base is built first, so its objectWillChange exists when the published mediaItem binds
    // to it. Each field of the by-value dependencies is moved out once and not read again.
    MediaItemBasicService(Dependencies dependencies, std::shared_ptr<VexloContainer::MediaItem> mediaItem)
        : BasicApiServices(std::move(dependencies.client)), apiRepository(std::move(dependencies.apiRepository)),
          context(std::move(dependencies.context)), backgroundContext(std::move(dependencies.backgroundContext)),
          mediaItem(objectWillChange, std::move(mediaItem))
    {}

    const std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> apiRepository;
    const std::shared_ptr<VexloContainer::ObjectContext> context;
    const std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
    // The three pointers above are const; this one can be replaced later with another class.
    Reactive::Published<std::shared_ptr<VexloContainer::MediaItem>> mediaItem;
};

} // namespace VexloDomain
