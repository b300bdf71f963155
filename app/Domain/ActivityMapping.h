#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Domain/MappingError.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloContainer/Date.h"
#include "VexloContainer/Uuid.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/HardwareInfoDTO.h"
#include "VexloDezedozApi/SampleDTO.h"
#include "VexloDezedozApi/ShortActivityDTO.h"

namespace VexloContainer {
class Activity;
class HardwareInfo;
class ObjectContext;
class Sample;
} // namespace VexloContainer

/// Received activities into stored ones. Each record is matched to the stored activity of the
/// same rider that started within one second of it (cut to whole seconds), or a new one; a
/// record never updates another rider's activity. Nothing here saves. A record with a number the
/// store cannot hold (a sample period or maximum heart rate beyond 16 bits, points or a sample
/// value beyond 32 bits) is refused whole, before anything of it is written.
/// Thread contract: the update functions on the context's queue; mapToActivity and toActivities
/// from any thread (they wait for the context's queue).
namespace VexloDomain::ActivityMapping {

/// The rider's stored activity that started within one second either side of `startTime` cut
/// to whole seconds (the latest when several do), or null.
std::shared_ptr<VexloContainer::Activity> findActivity(const VexloContainer::Uuid& userUUID,
                                                       VexloContainer::Date startTime,
                                                       const std::shared_ptr<VexloContainer::ObjectContext>& context);

/// Maps one full activity document into `context`, with its samples, recording machine and
/// class. `activityUrl`, the address the document was downloaded from, is the activity's address
/// (the document does not carry it), with the document's activity identifier when the activity has
/// none: a ride that left the store before its document arrived is stored again as the uploaded
/// ride it is, never as one waiting for its upload. The publisher replays the stored activity, or
/// the reason the record was refused.
Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, MappingError>
mapToActivity(const VexloDezedozApi::ActivityDTO& record, const std::shared_ptr<VexloContainer::ObjectContext>& context,
              const std::optional<std::string>& activityUrl = std::nullopt);

/// Maps a history page into `context`. The publisher replays one MappedRecords (the stored
/// activities in the page's order, two entries with the same rider and start giving the same
/// activity twice; the refused entries by position) and finishes; an empty page does not
/// touch the context.
Reactive::AnyPublisher<MappedRecords<VexloContainer::Activity>, Reactive::Never>
toActivities(const std::vector<VexloDezedozApi::ShortActivityDTO>& records,
             const std::shared_ptr<VexloContainer::ObjectContext>& context);

std::expected<void, MappingError> validate(const VexloDezedozApi::ActivityDTO& record);
std::expected<void, MappingError> validate(const VexloDezedozApi::ShortActivityDTO& record);

/// Writes a full record into `activity`. Samples are added only to an activity without any, a
/// recording machine only to one without one, a class link only to one without a class (a class
/// without blocks is first filled from the embedded record). Fails as validate(), untouched.
std::expected<void, MappingError> updateFromActivityDTO(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                        const VexloDezedozApi::ActivityDTO& record,
                                                        const std::shared_ptr<VexloContainer::ObjectContext>& context);
/// Writes a history entry into `activity` (which then counts as uploaded).
std::expected<void, MappingError> updateFromShortActivityDTO(VexloContainer::Activity& activity,
                                                             const VexloDezedozApi::ShortActivityDTO& record);

void updateFromHardwareInfoDTO(VexloContainer::HardwareInfo& hardware, const VexloDezedozApi::HardwareInfoDTO& record);
/// Fails when power, cadence or pulse does not fit 32 bits.
std::expected<void, MappingError> updateFromSampleDTO(VexloContainer::Sample& sample,
                                                      const VexloDezedozApi::SampleDTO& record);

} // namespace VexloDomain::ActivityMapping
