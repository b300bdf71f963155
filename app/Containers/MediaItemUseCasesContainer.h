#pragma once

#include <memory>

namespace VexloUseCases {
class GetDetailMediaItem;
class GetRandomClass;
class GetWeekMediaItem;
} // namespace VexloUseCases

namespace VexloContainers {

/// Builds the class use cases: the class of the week, one class's document and random classes.
/// Every call builds a new use case.
/// Thread contract: the main thread.
class MediaItemUseCasesContainer {
public:
    virtual ~MediaItemUseCasesContainer() = default;

    /// None while the session lacks its access or its refresh token.
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::GetWeekMediaItem> getGetWeekMediaItemUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::GetDetailMediaItem> getGetDetailMediaItemUseCase() = 0;
    /// None while the session lacks its access or its refresh token.
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::GetRandomClass> getGetRandomClassUseCase() = 0;

protected:
    MediaItemUseCasesContainer() = default;
    MediaItemUseCasesContainer(const MediaItemUseCasesContainer&) = default;
    MediaItemUseCasesContainer& operator=(const MediaItemUseCasesContainer&) = default;
};

} // namespace VexloContainers
