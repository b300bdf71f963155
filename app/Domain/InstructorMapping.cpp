/*
 * Writes received instructor records into a context's stored objects. The mapping blocks until the
 * context's queue has filled them all, so the returned publisher only replays a finished list;
 * saving is left to the caller.
 */
#include "Domain/InstructorMapping.h"

#include "Domain/RecordConversion.h"
#include "Reactive/Just.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDomain::InstructorMapping {

Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Instructor>>, Reactive::Never>
toInstructors(const std::vector<VexloDezedozApi::InstructorDTO>& records,
              const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    std::vector<std::shared_ptr<VexloContainer::Instructor>> stored;
    if (!records.empty()) {
        // The block captures by reference, which works because this call returns only after the
        // block has run.
        context->performAndWait([&] {
            for (const auto& record : records) {
                auto instructor =
                    VexloContainer::Instructor::takeToUpdate(RecordConversion::toStore(record.uuid), context);
                updateFromInstructorDTO(*instructor, record);
                // Each record adds an entry, so an identifier sent twice appears twice in the
                // result.
                stored.push_back(std::move(instructor));
            }
        });
    }
    return Reactive::Just<std::vector<std::shared_ptr<VexloContainer::Instructor>>>(std::move(stored));
}

void updateFromInstructorDTO(VexloContainer::Instructor& instructor, const VexloDezedozApi::InstructorDTO& record)
{
    if (record.avatarUrl) {
        instructor.setAvatarUrl(record.avatarUrl->absoluteString());
    }
    instructor.setName(record.name);
    instructor.setUuid(RecordConversion::toStore(record.uuid));
}

} // namespace VexloDomain::InstructorMapping
