/*
 * Builds the fetch requests for known sensors, filtered by uuid, by category or not at all. The
 * plain requests and the live ones share the same predicates but sort in opposite directions, so
 * they are not interchangeable where order matters. Each filtered request starts from its
 * unfiltered form and adds a predicate.
 */
#include "VexloContainer/KnownSensor.h"

namespace VexloContainer {

std::shared_ptr<KnownSensor> KnownSensor::create(const std::shared_ptr<ObjectContext>& context)
{
    auto object = std::make_shared<KnownSensor>(token());
    insertInto(object, context);
    return object;
}

FetchRequest<KnownSensor> KnownSensor::fetchRequest()
{
    FetchRequest<KnownSensor> request;
    // Descending by uuid, so "b" comes before "a"; sortDescriptors(), used by the live requests,
    // is ascending.
    request.sortDescriptors = {{Key::uuid, false}};
    return request;
}

FetchRequest<KnownSensor> KnownSensor::fetchRequest(const std::string& uuid)
{
    auto request = fetchRequest();
    // No fetch limit is set, so several records with the same uuid would all be returned.
    request.predicate = predicate(uuid);
    return request;
}

FetchRequest<KnownSensor> KnownSensor::liveFetchRequest()
{
    FetchRequest<KnownSensor> request;
    request.sortDescriptors = sortDescriptors();
    return request;
}

FetchRequest<KnownSensor> KnownSensor::liveFetchRequest(const std::string& uuid)
{
    auto request = liveFetchRequest();
    request.predicate = predicate(uuid);
    return request;
}

FetchRequest<KnownSensor> KnownSensor::liveFetchRequest(std::int64_t category)
{
    auto request = liveFetchRequest();
    request.predicate = predicate(category);
    return request;
}

Predicate<KnownSensor> KnownSensor::predicate(const std::string& uuid)
{
    return Predicate<KnownSensor>::equal(Key::uuid, uuid);
}

Predicate<KnownSensor> KnownSensor::predicate(std::int64_t category)
{
    return Predicate<KnownSensor>::equal(Key::category, category);
}

std::vector<SortDescriptor<KnownSensor>> KnownSensor::sortDescriptors()
{
    return {{Key::uuid, true}};
}

} // namespace VexloContainer
