/*
 * Forwards units of work, fetches and merges to Impl, and adds the queue rules around them. The
 * change sets and the registry belong to the context's queue, so callers must already be on it
 * when they insert, fetch or save. The name and the settings are the exception, guarded by a mutex
 * or held in atomics. Changes made elsewhere arrive through mergeChanges, and the last functions
 * work out which entities a live query depends on and run its fetch.
 */
#include "VexloContainer/ObjectContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "BulkDelete.h"
#include "EntityDescription.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "ObjectAccess.h"
#include "ObjectContextImpl.h"
#include "ObjectContextRows.h"
#include "SqlQuery.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "StoreCoordinator.h"
#include "ValueOrder.h"

namespace VexloContainer {

using detail::AttributeKind;
using detail::describe;
using detail::ObjectAccess;

ObjectContext::ObjectContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ObjectContext::~ObjectContext()
{
    // Objects outlive their context only as detached values.
    for (auto& [id, weak] : m_impl->registry) {
        // The registry holds weak references, so entries whose object has already died are
        // skipped.
        if (auto object = weak.lock()) {
            ObjectAccess::context(*object).reset();
        }
    }
}

ObjectContext::ConcurrencyType ObjectContext::concurrencyType() const noexcept
{
    return m_impl->type;
}
Dispatch::DispatchQueue& ObjectContext::queue() const noexcept
{
    return *m_impl->queue;
}
void ObjectContext::perform(Dispatch::Action block)
{
    m_impl->queue->async(std::move(block));
}

void ObjectContext::checkWaitAllowed(const std::source_location& caller) const
{
    // Only a wait from the main thread for a different queue is refused. A context that runs on
    // the main queue may be waited for there, and background threads pass at once. A refused wait
    // is logged and aborts when NDEBUG is not defined; otherwise the function just returns.
    if (!Dispatch::DispatchQueue::main().isCurrent() || m_impl->queue->isCurrent()) {
        return;
    }
    const std::string message = "The main thread waits for the queue of \"" + name() + "\" in " +
                                caller.function_name() + " (" + caller.file_name() + ":" +
                                std::to_string(caller.line()) + "): use perform() and hand the outcome back";
    LogCentral::Logger::error(message, __FILE__, "performAndWait", LogCentral::GenericLogIdentifier);
#ifndef NDEBUG
    // Also where no log is registered (a test): the abort names its caller.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
#endif
}

std::string ObjectContext::name() const
{
    // The name is copied while the lock is held, because setName may replace the string from
    // another thread.
    std::lock_guard lock(m_impl->nameMutex);
    return m_impl->name;
}

void ObjectContext::setName(std::string name)
{
    std::lock_guard lock(m_impl->nameMutex);
    m_impl->name = std::move(name);
}

MergePolicy ObjectContext::mergePolicy() const noexcept
{
    return m_impl->policy.load();
}
void ObjectContext::setMergePolicy(MergePolicy policy) noexcept
{
    m_impl->policy.store(policy);
}
bool ObjectContext::automaticallyMergesChangesFromParent() const noexcept
{
    return m_impl->mergesAutomatically.load();
}
void ObjectContext::setAutomaticallyMergesChangesFromParent(bool merges) noexcept
{
    m_impl->mergesAutomatically.store(merges);
}

void ObjectContext::insert(const std::shared_ptr<ManagedObject>& object)
{
    m_impl->insert(*this, object);
}
void ObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object)
{
    m_impl->deleteObject(*this, object);
}
bool ObjectContext::hasChanges() const
{
    return m_impl->hasChanges();
}

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::insertedObjects() const
{
    // The result is a copy, so the caller can insert or delete objects while walking it.
    return m_impl->inserted;
}

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::updatedObjects() const
{
    // The order comes from a hash map and says nothing about the order in which the objects were
    // edited.
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (const auto& [id, object] : m_impl->updated) {
        result.push_back(object);
    }
    return result;
}

std::vector<std::shared_ptr<ManagedObject>> ObjectContext::deletedObjects() const
{
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (const auto& [id, object] : m_impl->deleted) {
        result.push_back(object);
    }
    return result;
}

std::expected<void, Error> ObjectContext::save()
{
    return m_impl->save(*this);
}
void ObjectContext::rollback()
{
    m_impl->rollback();
}
void ObjectContext::refreshAllObjects()
{
    m_impl->refreshAll();
}
void ObjectContext::reset()
{
    m_impl->reset();
}

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error>
ObjectContext::fetchObjects(const detail::FetchSpec& spec)
{
    return m_impl->fetch(*this, spec);
}

std::expected<std::shared_ptr<ManagedObject>, Error> ObjectContext::existingObject(const ObjectID& objectID)
{
    return m_impl->existingObject(*this, objectID);
}

std::expected<std::vector<ObjectID>, Error> ObjectContext::executeBatchDelete(const std::vector<ObjectID>& objectIDs)
{
    // Impl::batchDelete takes either a spec or an id list and decides by testing the spec for
    // null, so exactly one of the two pointers must be set.
    return m_impl->batchDelete(*this, nullptr, &objectIDs);
}

std::expected<std::vector<ObjectID>, Error> ObjectContext::batchDelete(const detail::FetchSpec& spec)
{
    return m_impl->batchDelete(*this, &spec, nullptr);
}

void ObjectContext::mergeChanges(const StoreChanges& changes)
{
    m_impl->merge(changes);
}

void ObjectContext::mergeChangesFromRemoteContextSave(const StoreChanges& changes,
                                                      const std::vector<std::shared_ptr<ObjectContext>>& contexts)
{
    for (const auto& context : contexts) {
        if (!context) {
            continue;
        }
        // A context whose queue is current is merged before this call returns; the others catch up
        // later, each on its own queue.
        if (context->queue().isCurrent()) {
            context->mergeChanges(changes);
        } else {
            // Both captures are copies: the shared pointer keeps the context alive until the block
            // has run, and a reference to changes could dangle once this function has returned.
            context->perform([context, changes] { context->mergeChanges(changes); });
        }
    }
}

void ObjectContext::registerLiveQuery(const std::shared_ptr<detail::LiveQuery>& query)
{
    // The list stores weak references, so whoever registers a query must keep it alive. Expired
    // entries are removed in didReceive.
    m_impl->liveQueries.push_back(query);
}

Reactive::AnyPublisher<Reactive::Void, Error>
ObjectContext::performBackgroundTask(std::function<std::expected<void, Error>(ObjectContext&)> block)
{
    // The block reports success as void, while the publisher needs a value, so success becomes
    // Reactive::Void and an error is passed on unchanged.
    return outcomeOf<Reactive::Void>(
        [block = std::move(block)](ObjectContext& on) -> std::expected<Reactive::Void, Error> {
            if (auto done = block(on); !done) {
                return std::unexpected(done.error());
            }
            return Reactive::Void{};
        });
}

namespace detail {

EntitySet watchedEntities(const FetchSpec& spec)
{
    // The predicate tree is walked with an explicit stack; the visiting order does not matter
    // because the result is a set. A fetch of entity A whose predicate holds a related node for
    // entity B gives {A, B}, so a save that touches only B still reruns the live query.
    EntitySet result;
    result.insert(spec.entity);
    std::vector<const PredicateNode*> nodes;
    if (spec.predicate) {
        nodes.push_back(spec.predicate.get());
    }
    while (!nodes.empty()) {
        const auto* node = nodes.back();
        nodes.pop_back();
        if (node->kind == PredicateNode::Kind::related) {
            result.insert(node->relatedEntity);
        }
        for (const auto& child : node->children) {
            nodes.push_back(child.get());
        }
    }
    return result;
}

std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error> runLiveFetch(ObjectContext& context,
                                                                               const FetchSpec& spec)
{
    return context.fetchObjects(spec);
}

} // namespace detail

} // namespace VexloContainer
