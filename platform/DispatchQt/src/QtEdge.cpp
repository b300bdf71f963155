#include "DispatchQt/QtEdge.h"

namespace DispatchQt {

QtEdge::QtEdge(Dispatch::Scheduler& main) : m_main(main) {}

// The subscriptions go first (declared last), then the refreshes and the guard, so no callback
// can start a turn that would outlive the edge.
QtEdge::~QtEdge() = default;

void QtEdge::later(std::function<void()> action)
{
    m_main.schedule([guard = std::weak_ptr<Guard>(m_guard), action = std::move(action)] {
        if (guard.lock()) {
            action();
        }
    });
}

void QtEdge::refreshOn(const Reactive::AnyPublisher<Reactive::Void, Reactive::Never>& willChange,
                       std::function<void()> refresh)
{
    refreshOn(std::vector{willChange}, std::move(refresh));
}

void QtEdge::refreshOn(const std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>>& willChanges,
                       std::function<void()> refresh)
{
    auto& turn = *m_refreshes.emplace_back(std::make_unique<LaterTurn>(m_main, std::move(refresh)));
    for (const auto& willChange : willChanges) {
        m_subscriptions.insert(willChange.sink([turn = &turn](const Reactive::Void&) { turn->request(); }));
    }
}

void QtEdge::reset()
{
    m_subscriptions.removeAll();
    m_refreshes.clear();
    m_guard = std::make_shared<Guard>();
}

} // namespace DispatchQt
