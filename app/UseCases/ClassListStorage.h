#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"

namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer

/// Short class records into stored classes of a context, saved: the shared last steps of the
/// random and week's classes. Thread contract: any thread; publishes on the context's queue.
namespace VexloUseCases::ClassListStorage {

/// The stored classes in the records' order, once saved; an empty list at once, finished.
Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::MediaItem>>, UseCaseError>
store(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records,
      const std::shared_ptr<VexloContainer::ObjectContext>& context);

} // namespace VexloUseCases::ClassListStorage
