#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Future.h"
#include "Reactive/Void.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ObjectContext.h"

/// Store work on an object context as a single-outcome publisher. Each operation starts its work
/// at once (not on subscription) with the context's asynchronous perform, so it never blocks the
/// caller and never touches the context off its queue; the outcome is replayed to every
/// subscriber on the context's queue, however late it subscribes, so what follows it may read
/// the context's objects (the main thread never waits for that queue to read them). Nothing is
/// logged or retried; a failed save leaves the context's changes in place.
/// Thread contract: any thread.
namespace VexloDomain::ObjectContextPublishers {

using Context = std::shared_ptr<VexloContainer::ObjectContext>;
using StoreError = VexloContainer::Error;

namespace detail {
template <class O>
Reactive::AnyPublisher<O, StoreError>
onContext(const Context& context, std::function<std::expected<O, StoreError>(VexloContainer::ObjectContext&)> work)
{
    // The publisher holds the context, so its queue is there for a subscriber that comes after
    // the outcome.
    return Reactive::Future<O, StoreError>(
               [&context, &work](typename Reactive::Future<O, StoreError>::Promise promise) {
                   context->perform(
                       [context, work = std::move(work), promise = std::move(promise)] { promise(work(*context)); });
               })
        .receiveOn(context->queue())
        .map([context](const O& value) { return value; });
}

inline std::expected<void, StoreError> saveWhenChanged(VexloContainer::ObjectContext& context)
{
    return context.hasChanges() ? context.save() : std::expected<void, StoreError>{};
}
} // namespace detail

/// Saves the context when it has changes, then yields `objects` unchanged; or the save error.
template <class T>
Reactive::AnyPublisher<std::vector<T>, StoreError> saveObjectsPublisher(const Context& context, std::vector<T> objects)
{
    return detail::onContext<std::vector<T>>(
        context,
        [objects = std::move(objects)](VexloContainer::ObjectContext& on) -> std::expected<std::vector<T>, StoreError> {
            if (auto saved = detail::saveWhenChanged(on); !saved) {
                return std::unexpected(saved.error());
            }
            return objects;
        });
}

/// The same for one object, which may be null.
template <class T>
Reactive::AnyPublisher<std::shared_ptr<T>, StoreError> saveObjectPublisher(const Context& context,
                                                                           std::shared_ptr<T> object)
{
    return detail::onContext<std::shared_ptr<T>>(context,
                                                 [object = std::move(object)](VexloContainer::ObjectContext& on)
                                                     -> std::expected<std::shared_ptr<T>, StoreError> {
                                                     if (auto saved = detail::saveWhenChanged(on); !saved) {
                                                         return std::unexpected(saved.error());
                                                     }
                                                     return object;
                                                 });
}

/// Runs `block` with the context on its queue; its failure is the publisher's. Saves nothing
/// unless the block does.
Reactive::AnyPublisher<Reactive::Void, StoreError>
performPublisher(const Context& context,
                 std::function<std::expected<void, StoreError>(VexloContainer::ObjectContext&)> block);

/// Every record `request` selects, in its order; or the fetch error.
template <class Entity>
Reactive::AnyPublisher<std::vector<std::shared_ptr<Entity>>, StoreError>
fetchPublisher(const Context& context, VexloContainer::FetchRequest<Entity> request)
{
    return detail::onContext<std::vector<std::shared_ptr<Entity>>>(
        context, [request = std::move(request)](VexloContainer::ObjectContext& on) { return on.fetch(request); });
}

/// The first record `request` selects, or null (finding nothing is no failure).
template <class Entity>
Reactive::AnyPublisher<std::shared_ptr<Entity>, StoreError>
fetchFirstPublisher(const Context& context, VexloContainer::FetchRequest<Entity> request)
{
    return detail::onContext<std::shared_ptr<Entity>>(context,
                                                      [request = std::move(request)](VexloContainer::ObjectContext& on)
                                                          -> std::expected<std::shared_ptr<Entity>, StoreError> {
                                                          auto found = on.fetch(request);
                                                          if (!found) {
                                                              return std::unexpected(found.error());
                                                          }
                                                          return found->empty() ? nullptr : found->front();
                                                      });
}

} // namespace VexloDomain::ObjectContextPublishers
