#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Dispatch/DispatchQueue.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainer::detail {
class StoreCoordinator;
class SqliteConnection;
} // namespace VexloContainer::detail

namespace VexloContainer {

/// The state of one context; touched only on the context's queue (settings are atomic).
struct ObjectContext::Impl {
    Impl(std::shared_ptr<detail::StoreCoordinator> coordinator, ConcurrencyType type, std::string name);
    ~Impl();

    std::shared_ptr<detail::StoreCoordinator> coordinator;
    ConcurrencyType type;
    std::unique_ptr<Dispatch::DispatchQueue> ownedQueue;
    Dispatch::DispatchQueue* queue = nullptr;
    mutable std::mutex nameMutex;
    std::string name;
    std::atomic<MergePolicy> policy{MergePolicy::mergeByPropertyObjectTrump};
    std::atomic<bool> mergesAutomatically{true};

    /// Loaded objects by identity; unchanged ones are held weakly, as the caller holds them.
    std::unordered_map<ObjectID, std::weak_ptr<ManagedObject>> registry;
    /// Unsaved inserts in creation order, unsaved changes and deletions, held strongly.
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    std::unordered_map<ObjectID, std::shared_ptr<ManagedObject>> updated;
    std::unordered_map<ObjectID, std::shared_ptr<ManagedObject>> deleted;
    std::vector<std::weak_ptr<detail::LiveQuery>> liveQueries;
    std::size_t purgeThreshold = 1024;

    // Unit of work
    void insert(ObjectContext& self, const std::shared_ptr<ManagedObject>& object);
    void objectDidChange(ManagedObject& object);
    void deleteObject(ObjectContext& self, const std::shared_ptr<ManagedObject>& object);
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool hasPendingChanges(EntityKind entity) const;
    [[nodiscard]] bool isUpdated(const ObjectID& id) const { return updated.contains(id); }
    [[nodiscard]] bool isDeleted(const ObjectID& id) const { return deleted.contains(id); }
    std::expected<void, Error> save(ObjectContext& self);
    void rollback();
    void refreshAll();
    void reset();

    // Fetching
    std::expected<std::vector<std::shared_ptr<ManagedObject>>, Error> fetch(ObjectContext& self,
                                                                            const detail::FetchSpec& spec);
    std::expected<std::shared_ptr<ManagedObject>, Error> existingObject(ObjectContext& self, const ObjectID& id);
    std::shared_ptr<ManagedObject> registered(const ObjectID& id) const;
    std::shared_ptr<ManagedObject> materialize(ObjectContext& self, const ObjectID& id, std::vector<FieldValue> values);

    // Merging
    std::expected<std::vector<ObjectID>, Error> batchDelete(ObjectContext& self, const detail::FetchSpec* spec,
                                                            const std::vector<ObjectID>* ids);
    void merge(const StoreChanges& changes);
    void didReceive(ObjectContext& self, const StoreChanges& changes);
    void forget(const ObjectID& id);
    /// Applies the delete rules in memory to the objects that link to `gone`.
    void applyDeleteRules(std::vector<ObjectID> gone, bool asChanges, ObjectContext* self);
    /// Reloads one object from the store by the merge policy; false when its record is gone.
    bool reload(ManagedObject& object, bool keepChanges);

    void purgeRegistry();
};

} // namespace VexloContainer
