/*
 * Finds or creates the hardware record for a version, os and model, and lists the activities
 * linked to it. The lookup goes through fetchRequest and detail::firstOrInsert, so a miss or a
 * failed fetch ends in create. The activities are not stored here: they are fetched through the
 * link each Activity holds, so each call reads them anew.
 */
#include "VexloContainer/HardwareInfo.h"

#include "FetchOrCreate.h"
#include "VexloContainer/Activity.h"

namespace VexloContainer {

std::shared_ptr<HardwareInfo> HardwareInfo::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<HardwareInfo>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<HardwareInfo> HardwareInfo::fetchRequest(const std::string& version, const std::string& os,
                                                      const std::string& model)
{
    using P = Predicate<HardwareInfo>;
    FetchRequest<HardwareInfo> request;
    request.predicate = P::equal(Key::version, version) && P::equal(Key::os, os) && P::equal(Key::model, model);
    request.sortDescriptors = {{Key::version, true}};
    return request;
}

// A record created on a miss does not carry the three search values. The caller has to set them,
// or the next lookup will not find it.
std::shared_ptr<HardwareInfo> HardwareInfo::takeToUpdate(const std::string& version, const std::string& os,
                                                         const std::string& model,
                                                         const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequest(version, os, model), context);
}

std::vector<std::shared_ptr<Activity>> HardwareInfo::activities() const
{
    std::vector<std::shared_ptr<Activity>> result;
    for (auto& object : inverseObjects(EntityKind::Activity, static_cast<int>(Activity::Key::hardwareInfo),
                                       static_cast<int>(Activity::Key::startTime1970))) {
        // The fetch sorts by ascending start time, and inserting at the front reverses that: 100,
        // 200, 300 becomes 300, 200, 100. activity() relies on this to return the latest one.
        result.insert(result.begin(), std::static_pointer_cast<Activity>(std::move(object)));
    }
    return result;
}

std::shared_ptr<Activity> HardwareInfo::activity() const
{
    auto list = activities();
    return list.empty() ? nullptr : list.front();
}

} // namespace VexloContainer
