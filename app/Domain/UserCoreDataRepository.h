#pragma once

#include <expected>
#include <memory>
#include <vector>

#include "VexloContainer/Error.h"
#include "VexloContainer/Uuid.h"

namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer

namespace VexloDomain {

/// Finds the stored rider records. Synchronous: the caller runs it where the context may be
/// used (its queue). Fetch errors are passed on unchanged and insert nothing.
/// Thread contract: the context's queue.
class UserCoreDataRepository {
public:
    /// The rider with `uuid`; when none is stored, a new unsaved record with that identifier
    /// inserted into `context` (so a second call in the same context finds it).
    static std::expected<std::shared_ptr<VexloContainer::User>, VexloContainer::Error>
    fetchOrCreateUser(const VexloContainer::Uuid& uuid, const std::shared_ptr<VexloContainer::ObjectContext>& context);
    /// The first rider in identifier order, or null.
    static std::expected<std::shared_ptr<VexloContainer::User>, VexloContainer::Error>
    fetchFirstUser(const std::shared_ptr<VexloContainer::ObjectContext>& context);
    /// Every rider in identifier order.
    static std::expected<std::vector<std::shared_ptr<VexloContainer::User>>, VexloContainer::Error>
    fetchUsers(const std::shared_ptr<VexloContainer::ObjectContext>& context);
};

} // namespace VexloDomain
