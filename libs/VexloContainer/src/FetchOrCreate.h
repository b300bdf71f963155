#pragma once

#include <memory>

#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainer::detail {

/// The first result of `request` in `context`; null when none or when the fetch fails.
template <class Entity>
std::shared_ptr<Entity> firstOrNull(const FetchRequest<Entity>& request, const std::shared_ptr<ObjectContext>& context)
{
    if (!context) {
        return nullptr;
    }
    auto found = context->fetch(request);
    return found && !found->empty() ? found->front() : nullptr;
}

/// The first result of `request`, or a new empty record inserted into `context` (a failing
/// fetch counts as finding nothing).
template <class Entity>
std::shared_ptr<Entity> firstOrInsert(const FetchRequest<Entity>& request,
                                      const std::shared_ptr<ObjectContext>& context)
{
    if (auto found = firstOrNull(request, context)) {
        return found;
    }
    return Entity::create(context);
}

} // namespace VexloContainer::detail
