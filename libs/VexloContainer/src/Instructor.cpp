/*
 * Builds name-ordered requests for instructors and finds one by uuid, inserting a blank record
 * when the fetch gives none.
 */
#include "VexloContainer/Instructor.h"

#include "FetchOrCreate.h"

namespace VexloContainer {

std::shared_ptr<Instructor> Instructor::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<Instructor>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<Instructor> Instructor::fetchRequest()
{
    FetchRequest<Instructor> request;
    request.sortDescriptors = {{Key::name, true}};
    return request;
}

FetchRequest<Instructor> Instructor::fetchRequest(const Uuid& uuid)
{
    auto request = fetchRequest();
    request.predicate = Predicate<Instructor>::equal(Key::uuid, uuid);
    request.fetchLimit = 1;
    return request;
}

// The uuid is not copied into a record created on a miss, so the caller must set it. With a null
// context the new object is returned without being inserted.
std::shared_ptr<Instructor> Instructor::takeToUpdate(const Uuid& uuid, const std::shared_ptr<ObjectContext>& context)
{
    return detail::firstOrInsert(fetchRequest(uuid), context);
}

} // namespace VexloContainer
