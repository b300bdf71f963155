/*
 * Gives an item class its printable name and decides whether an item answers a query.
 */
#include "VexloKeychain/KeychainItem.h"

namespace VexloKeychain {

const char* itemClassName(ItemClass itemClass)
{
    switch (itemClass) {
    case ItemClass::internetPassword:
        return "internet-password";
    case ItemClass::genericPassword:
        return "generic-password";
    case ItemClass::key:
        return "key";
    }
    return "generic-password";
}

// Attributes the item has beyond the query are ignored, so an empty query matches every item of
// the class.
bool matches(const KeychainItem& item, ItemClass itemClass, const Attributes& query)
{
    if (item.itemClass != itemClass) {
        return false;
    }
    for (const auto& [name, value] : query) {
        const auto found = item.attributes.find(name);
        if (found == item.attributes.end() || found->second != value) {
            return false;
        }
    }
    return true;
}

} // namespace VexloKeychain
