#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Domain/ActivityUseCases.h"
#include "Reactive/AnyCancellable.h"
#include "VexloContainer/Uuid.h"

namespace VexloDomain {

/// What the history screens rely on. Thread contract: main thread.
class ActivityServiceType {
public:
    virtual ~ActivityServiceType() = default;
    /// Uploads the activity when it is not uploaded yet, else shows it from the store when its
    /// class is stored, else fetches it in full; progress goes to the registry for `reference`.
    virtual void uploadOrUpdate(const std::shared_ptr<VexloContainer::Activity>& activity,
                                const ScreenReference& reference) = 0;
    /// The launch screen back to empty; every running upload or download cancelled, and with
    /// them the application-wide subscriptions the service started from.
    virtual void reset() = 0;
};

/// The signed-in rider's activity service. Its subscriptions start as the application-wide ones
/// (shared handles: cancelling them here cancels them there); the ones it starts itself are its
/// own: each is let go once its work has ended, and those still running end at reset or with the
/// service. Thread contract: main thread.
class ActivityService final : public ActivityServiceType {
public:
    static constexpr const char* launcScreen = "launcScreen";
    using SharedSubscriptions = std::vector<std::shared_ptr<Reactive::AnyCancellable>>;

    ActivityService(VexloContainer::Uuid id, std::shared_ptr<ActivityStatesRegistry> managerStates,
                    std::shared_ptr<ActivityUseCasesContainerType> activityUseCasesContainer,
                    std::shared_ptr<VexloContainer::ObjectContext> backgroundContext,
                    SharedSubscriptions globalSubscribers = {});
    ~ActivityService() override;

    void uploadOrUpdate(const std::shared_ptr<VexloContainer::Activity>& activity,
                        const ScreenReference& reference) override;
    void reset() override;

    [[nodiscard]] const VexloContainer::Uuid& id() const noexcept { return m_id; }

private:
    using Running = std::map<std::uint64_t, Reactive::AnyCancellable>;
    /// Keeps the subscription `start` makes until the end it is handed is told.
    void keep(const std::function<Reactive::AnyCancellable(std::function<void()> ended)>& start);

    VexloContainer::Uuid m_id;
    std::weak_ptr<ActivityStatesRegistry> m_managerStates;
    std::shared_ptr<ActivityUseCasesContainerType> m_activityUseCasesContainer;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    /// The application-wide ones the service started from.
    SharedSubscriptions m_subscribers;
    /// The service's own work still running; its ends hold it weakly.
    std::shared_ptr<Running> m_running = std::make_shared<Running>();
    std::uint64_t m_nextKey = 0;
};

} // namespace VexloDomain
