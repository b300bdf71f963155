/*
 * Wraps the use-case layer's upload and download in the interfaces the activity service knows, and
 * reduces every outcome to one `ended` call without a result. Each wrapper first looks the screen
 * up in the registry: a known screen runs the variant that reports to it, an unknown one runs the
 * publisher variant delivered on the main scheduler. Callers get a cancellable in either case. An
 * address that does not parse is answered with a stand-by object that ends at once, so the service
 * never has to handle a null use case.
 */
#include "Containers/ActivityUseCasesAdapter.h"

#include <optional>
#include <utility>

#include "Containers/ManagerStatesActivityRegistry.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Url.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloContainers {
namespace {

/// Tells `ended`, when there is one, whatever the outcome.
VexloUseCases::UseCaseOutcome tell(std::function<void()> ended)
{
    // The error is dropped on purpose of the interface: `ended` has no parameter, so success and
    // failure look the same to the caller.
    return [ended = std::move(ended)](const std::optional<VexloUseCases::UseCaseError>&) {
        // Calling an empty std::function throws, so a caller that passes no callback is allowed
        // for here.
        if (ended) {
            ended();
        }
    };
}

class Upload final : public VexloDomain::UploadActivityUseCase {
public:
    Upload(std::shared_ptr<VexloUseCases::UploadActivityUseCase> useCase, Dispatch::Scheduler& main)
        : m_useCase(std::move(useCase)), m_main(&main)
    {}

    // Both ways end in `ended`, but by different routes: through the use case's own outcome
    // callback when the screen is known, and through the publisher's completion when it is not.
    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                     const VexloDomain::ScreenReference& reference,
                                     std::function<void()> ended) override
    {
        if (const auto screen = registerReference(reference)) {
            // The use case reports only while it lives: the subscription keeps it.
            auto subscription = std::make_shared<Reactive::AnyCancellable>(
                m_useCase->execute(activity, *screen, tell(std::move(ended))));
            // The returned handle owns the use case as well as the subscription, because the
            // wrapper itself may be gone before the upload ends. Cancelling it cancels the inner
            // subscription.
            return Reactive::AnyCancellable([useCase = m_useCase, subscription] { subscription->cancel(); });
        }
        // The upload must not be lost because its screen has no entry in the registry.
        return m_useCase->execute(activity).receiveOn(*m_main).sink(
            [ended = std::move(ended)](const auto&) {
                // This is the completion handler, so `ended` is told when the upload finishes,
                // well or badly. The handler below it ignores the values in between.
                if (ended) {
                    ended();
                }
            },
            [](const auto&) {});
    }

private:
    std::shared_ptr<VexloUseCases::UploadActivityUseCase> m_useCase;
    Dispatch::Scheduler* m_main;
};

class Download final : public VexloDomain::GetActivityUseCase {
public:
    Download(std::shared_ptr<VexloUseCases::GetActivityUseCase> useCase, Dispatch::Scheduler& main)
        : m_useCase(std::move(useCase)), m_main(&main)
    {}

    // Has the same two branches as the upload, with the object context in place of the activity.
    // The caller must keep the returned handle for as long as it wants the download to go on.
    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                     const VexloDomain::ScreenReference& reference,
                                     std::function<void()> ended) override
    {
        if (const auto screen = registerReference(reference)) {
            // The use case reports only while it lives, and the service lets this adapter go at
            // once: the subscription keeps it to its outcome.
            auto subscription = std::make_shared<Reactive::AnyCancellable>(
                m_useCase->execute(context, *screen, tell(std::move(ended))));
            return Reactive::AnyCancellable([useCase = m_useCase, subscription] { subscription->cancel(); });
        }
        // The publisher variant needs some screen reference, so a screen that is not registered is
        // replaced by the launch one. The upload's variant takes no reference at all.
        return m_useCase->executePublisher(context, VexloUseCases::RegisterReferences::launcScreen)
            .receiveOn(*m_main)
            .sink(
                [ended = std::move(ended)](const auto&) {
                    if (ended) {
                        ended();
                    }
                },
                [](const auto&) {});
    }

private:
    std::shared_ptr<VexloUseCases::GetActivityUseCase> m_useCase;
    Dispatch::Scheduler* m_main;
};

/// What an activity address that does not parse gets: nothing to download (its end is at once).
class NoDownload final : public VexloDomain::GetActivityUseCase {
public:
    Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>&,
                                     const VexloDomain::ScreenReference&, std::function<void()> ended) override
    {
        // Told before execute returns, so the caller's callback can run before the caller has the
        // cancellable in hand. It must not rely on having stored it.
        if (ended) {
            ended();
        }
        // An empty cancellable: there is nothing running that could be cancelled.
        return {};
    }
};

} // namespace

ActivityUseCasesAdapter::ActivityUseCasesAdapter(std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> container,
                                                 Dispatch::Scheduler& main)
    : m_container(std::move(container)), m_main(&main)
{}

std::unique_ptr<VexloDomain::UploadActivityUseCase> ActivityUseCasesAdapter::getUploadActivityUseCase()
{
    // A new use case is taken from the container for each call and is then owned by the wrapper
    // alone. The container must not be null.
    return std::make_unique<Upload>(m_container->getUploadActivityUseCase(), *m_main);
}

std::unique_ptr<VexloDomain::GetActivityUseCase> ActivityUseCasesAdapter::getGetActivityUseCase(const std::string& url)
{
    auto parsed = Foundation::Url::parse(url);
    // A bad address is logged and still gets a use case, so the service's bookkeeping sees an end
    // as it would for a real download.
    if (!parsed) {
        LogCentral::Logger::error("The activity address does not parse", __FILE__, __func__,
                                  LogCentral::GenericLogIdentifier);
        return std::make_unique<NoDownload>();
    }
    return std::make_unique<Download>(m_container->getGetActivityUseCase(*parsed), *m_main);
}

} // namespace VexloContainers
