#include "Containers/ActivityUseCasesAdapter.h"

#include <utility>

#include "Containers/ManagerStatesActivityRegistry.h"
#include "Foundation/Url.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloContainers {
namespace {

class Upload final : public VexloDomain::UploadActivityUseCase {
public:
    explicit Upload(std::shared_ptr<VexloUseCases::UploadActivityUseCase> useCase) : m_useCase(std::move(useCase)) {}

    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                     const VexloDomain::ScreenReference& reference) override
    {
        if (const auto screen = registerReference(reference)) {
            // The use case reports only while it lives: the subscription keeps it.
            auto subscription = std::make_shared<Reactive::AnyCancellable>(m_useCase->execute(activity, *screen));
            return Reactive::AnyCancellable([useCase = m_useCase, subscription] { subscription->cancel(); });
        }
        // The upload must not be lost because its screen has no entry in the registry.
        return m_useCase->execute(activity).sink([](const auto&) {}, [](const auto&) {});
    }

private:
    std::shared_ptr<VexloUseCases::UploadActivityUseCase> m_useCase;
};

class Download final : public VexloDomain::GetActivityUseCase {
public:
    explicit Download(std::shared_ptr<VexloUseCases::GetActivityUseCase> useCase) : m_useCase(std::move(useCase)) {}

    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                     const VexloDomain::ScreenReference& reference) override
    {
        if (const auto screen = registerReference(reference)) {
            // The use case reports only while it lives, and the service lets this adapter go at
            // once: the subscription keeps it to its outcome.
            auto subscription = std::make_shared<Reactive::AnyCancellable>(m_useCase->execute(context, *screen));
            return Reactive::AnyCancellable([useCase = m_useCase, subscription] { subscription->cancel(); });
        }
        return m_useCase->executePublisher(context, VexloUseCases::RegisterReferences::launcScreen)
            .sink([](const auto&) {}, [](const auto&) {});
    }

private:
    std::shared_ptr<VexloUseCases::GetActivityUseCase> m_useCase;
};

/// What an activity address that does not parse gets: nothing to download.
class NoDownload final : public VexloDomain::GetActivityUseCase {
public:
    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>&,
                                     const VexloDomain::ScreenReference&) override
    {
        return {};
    }
};

} // namespace

ActivityUseCasesAdapter::ActivityUseCasesAdapter(std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> container)
    : m_container(std::move(container))
{}

std::unique_ptr<VexloDomain::UploadActivityUseCase> ActivityUseCasesAdapter::getUploadActivityUseCase()
{
    return std::make_unique<Upload>(m_container->getUploadActivityUseCase());
}

std::unique_ptr<VexloDomain::GetActivityUseCase> ActivityUseCasesAdapter::getGetActivityUseCase(const std::string& url)
{
    auto parsed = Foundation::Url::parse(url);
    if (!parsed) {
        LogCentral::Logger::error("The activity address does not parse", __FILE__, __func__,
                                  LogCentral::GenericLogIdentifier);
        return std::make_unique<NoDownload>();
    }
    return std::make_unique<Download>(m_container->getGetActivityUseCase(*parsed));
}

} // namespace VexloContainers
