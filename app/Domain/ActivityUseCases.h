#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Reactive/AnyCancellable.h"

namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer

namespace VexloDomain {

/// A screen of the per-screen state registry, by its identifier ("launcScreen", ...).
using ScreenReference = std::string;

/// What the activity service needs of the use-case layer, which implements these over its
/// upload and download use cases and its state registry (they live above this layer).
/// Thread contract: main thread.
class UploadActivityUseCase {
public:
    virtual ~UploadActivityUseCase() = default;
    /// Starts the upload; the use case reports its progress and failure for `reference`. `ended`
    /// (may be empty) runs on the main queue once the upload has ended, not after a cancellation.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                           const ScreenReference& reference,
                                                           std::function<void()> ended) = 0;
};

/// Brings in one full activity document. Thread contract: main thread.
class GetActivityUseCase {
public:
    virtual ~GetActivityUseCase() = default;
    /// `ended` (may be empty) runs on the main queue once the download has ended, not after a
    /// cancellation.
    [[nodiscard]] virtual Reactive::AnyCancellable
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context, const ScreenReference& reference,
            std::function<void()> ended) = 0;
};

/// Makes the activity use cases. Thread contract: main thread.
class ActivityUseCasesContainerType {
public:
    virtual ~ActivityUseCasesContainerType() = default;
    [[nodiscard]] virtual std::unique_ptr<UploadActivityUseCase> getUploadActivityUseCase() = 0;
    /// The download of the activity document at `url`.
    [[nodiscard]] virtual std::unique_ptr<GetActivityUseCase> getGetActivityUseCase(const std::string& url) = 0;
};

/// The per-screen state registry as the activity service writes it. Thread contract: main thread.
class ActivityStatesRegistry {
public:
    virtual ~ActivityStatesRegistry() = default;
    virtual void empty(const ScreenReference& reference) = 0;
    virtual void loadedModel(const ScreenReference& reference,
                             const std::shared_ptr<VexloContainer::Activity>& activity) = 0;
    virtual void downloading(const ScreenReference& reference, const std::string& url) = 0;
};

} // namespace VexloDomain
