#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloDezedozApi/InstructorDTO.h"

namespace VexloContainer {
class Instructor;
class ObjectContext;
} // namespace VexloContainer

/// Received instructors into stored ones, one per identifier. Nothing here saves.
/// Thread contract: update functions on the instructor's context queue; toInstructors from any
/// thread (it waits for the context's queue).
namespace VexloDomain::InstructorMapping {

/// Finds or inserts each record's instructor in `context` and fills it; the publisher replays
/// the instructors in the records' order and finishes. An empty list does not touch the context.
Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Instructor>>, Reactive::Never>
toInstructors(const std::vector<VexloDezedozApi::InstructorDTO>& records,
              const std::shared_ptr<VexloContainer::ObjectContext>& context);

/// Copies the record in; an absent avatar address keeps the stored one.
void updateFromInstructorDTO(VexloContainer::Instructor& instructor, const VexloDezedozApi::InstructorDTO& record);
// The reverse mapping is RecordConversion::toInstructorDTO.

} // namespace VexloDomain::InstructorMapping
