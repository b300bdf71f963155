/*
 * Looks up rider records in a context the caller supplies, keeping no state between calls. The two
 * listing queries share one request builder and so one order, while the lookup by identifier can
 * also insert a record. A missing rider is a successful result, distinct from a failed fetch.
 */
#include "Domain/UserCoreDataRepository.h"

#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloDomain {

using VexloContainer::User;

namespace {

// A `limit` of 0 means no limit: `fetchFirstUser` passes 1, `fetchUsers` passes 0. Property values
// are loaded with the fetch instead of on first access.
VexloContainer::FetchRequest<User> usersByIdentifier(std::size_t limit)
{
    VexloContainer::FetchRequest<User> request;
    request.sortDescriptors = {{User::Key::uuid, true}};
    request.fetchLimit = limit;
    request.returnsObjectsAsFaults = false;
    return request;
}

} // namespace

std::expected<std::shared_ptr<User>, VexloContainer::Error>
UserCoreDataRepository::fetchOrCreateUser(const VexloContainer::Uuid& uuid,
                                          const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto request = User::fetchRequest(uuid);
    request.returnsObjectsAsFaults = false;
    auto found = context->fetch(request);
    // Must return before the insert below, since a failed fetch does not prove that the rider is
    // absent.
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!found->empty()) {
        return found->front();
    }
    auto user = User::create(context);
    user->setUuid(uuid);
    return user;
}

std::expected<std::shared_ptr<User>, VexloContainer::Error>
UserCoreDataRepository::fetchFirstUser(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto found = context->fetch(usersByIdentifier(1));
    if (!found) {
        return std::unexpected(found.error());
    }
    // Success may carry null, so callers check the pointer as well as the error.
    return found->empty() ? nullptr : found->front();
}

std::expected<std::vector<std::shared_ptr<User>>, VexloContainer::Error>
UserCoreDataRepository::fetchUsers(const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    return context->fetch(usersByIdentifier(0));
}

} // namespace VexloDomain
