/*
 * Maps an entity kind to a new object of its class, for callers such as
 * ObjectContext::Impl::materialize that learn the kind at run time and then set the id, context
 * and values themselves.
 */
#include "ObjectAccess.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/LoginData.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"

namespace VexloContainer::detail {

std::shared_ptr<ManagedObject> ObjectAccess::make(EntityKind kind)
{
    const ManagedObject::ConstructionToken token;
    switch (kind) {
    case EntityKind::Activity:
        return std::make_shared<Activity>(token);
    case EntityKind::Sample:
        return std::make_shared<Sample>(token);
    case EntityKind::HardwareInfo:
        return std::make_shared<HardwareInfo>(token);
    case EntityKind::MediaItem:
        return std::make_shared<MediaItem>(token);
    case EntityKind::InfoBlock:
        return std::make_shared<InfoBlock>(token);
    case EntityKind::Instructor:
        return std::make_shared<Instructor>(token);
    case EntityKind::User:
        return std::make_shared<User>(token);
    case EntityKind::KnownSensor:
        return std::make_shared<KnownSensor>(token);
    case EntityKind::LoginData:
        return std::make_shared<LoginData>(token);
    }
    // Reached for a value that has no case above. materialize dereferences the result, so a new
    // kind needs its case here before its rows can be loaded.
    return nullptr;
}

} // namespace VexloContainer::detail
