/*
 * Creates users, builds the requests that find them, and follows their links to sensors and login
 * data. Those links are stored on the other side: a sensor or login record names its user, and the
 * user looks them up by that key. No list is kept here, so each call queries again.
 */
#include "VexloContainer/User.h"

#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/LoginData.h"

namespace VexloContainer {

std::shared_ptr<User> User::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<User>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<User> User::fetchRequestLogged()
{
    FetchRequest<User> request;
    request.predicate = Predicate<User>::equal(Key::logged, true);
    request.fetchLimit = 1;
    return request;
}

FetchRequest<User> User::fetchRequest(const std::string& forusername)
{
    FetchRequest<User> request;
    request.predicate = Predicate<User>::equal(Key::username, forusername);
    // At most one user comes back, even if several match.
    request.fetchLimit = 1;
    return request;
}

FetchRequest<User> User::fetchRequest(const Uuid& uuid)
{
    FetchRequest<User> request;
    request.predicate = Predicate<User>::equal(Key::uuid, uuid);
    request.fetchLimit = 1;
    return request;
}

FetchRequest<User> User::fetchRequest()
{
    return {};
}

std::vector<std::shared_ptr<KnownSensor>> User::sensors() const
{
    std::vector<std::shared_ptr<KnownSensor>> result;
    for (auto& object :
         inverseObjects(EntityKind::KnownSensor, static_cast<int>(KnownSensor::Key::owner), std::nullopt)) {
        // The cast is unchecked; it holds because the lookup asked for KnownSensor objects only.
        result.push_back(std::static_pointer_cast<KnownSensor>(std::move(object)));
    }
    return result;
}

void User::addToSensors(const std::shared_ptr<KnownSensor>& sensor)
{
    // Null is ignored. Setting the sensor's owner is the whole change, and it replaces an earlier
    // owner.
    if (sensor) {
        sensor->setOwner(shared_from_this());
    }
}

std::shared_ptr<LoginData> User::user_loginData() const
{
    auto records =
        inverseObjects(EntityKind::LoginData, static_cast<int>(LoginData::Key::loginData_user), std::nullopt);
    // With several matching records, the first one returned is used.
    return records.empty() ? nullptr : std::static_pointer_cast<LoginData>(records.front());
}

} // namespace VexloContainer
