/*
 * Starts a keychain query from an item class and, when one was given, the access group; callers
 * add the remaining attributes to the returned query.
 */
#include "VexloKeychain/QueryBuilder.h"

#include <utility>

namespace VexloKeychain {

QueryBuilder::QueryBuilder(std::string service, std::optional<std::string> accessGroup)
    : m_service(std::move(service)), m_accessGroup(std::move(accessGroup))
{}

KeychainQuery QueryBuilder::buildQuery(ItemClass secClass) const
{
    KeychainQuery query;
    query.secClass = secClass;
    if (m_accessGroup) {
        query.attributes.emplace("accessGroup", *m_accessGroup);
    }
    return query;
}

} // namespace VexloKeychain
