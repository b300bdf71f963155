#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Reactive {

/// The one way a callback outlives its owner safely: a callable that hands its arguments to
/// `action` together with the owner while the owner lives, and does nothing once it is gone. It
/// holds the owner weakly, so a subscription or a pending completion never keeps its owner alive.
///
///     m_subscribers.insert(isPlaying.publisher().receiveOn(m_main).sink(
///         Reactive::whileAlive(weak_from_this(), [](InGameViewModel& self, const bool& playing) {
///             playing ? self.play() : self.pause();
///         })));
///     useCase->fetch(Reactive::whileAlive(weak_from_this(), &HistoryViewModel::onFetched));
///
/// `action` is a callable or a member function of Owner; its first parameter is the owner. An
/// action that gives a value gives it while the owner lives, and a value-initialised one (an
/// empty pointer) once it is gone:
///
///     .makeLoader = Reactive::whileAlive(container.weak_from_this(), &AppContainer::getDownloadPhoto),
/// Thread contract: the callable may run on any thread; the owner is kept alive while `action`
/// runs (it is locked for the call), so it cannot be destroyed under it.
template <class Owner, class Action>
[[nodiscard]] auto whileAlive(std::weak_ptr<Owner> owner, Action action)
{
    return [owner = std::move(owner), action = std::move(action)](auto&&... args) {
        using Result = std::invoke_result_t<const Action&, Owner&, decltype(args)...>;
        if (const std::shared_ptr<Owner> self = owner.lock()) {
            return std::invoke(action, *self, std::forward<decltype(args)>(args)...);
        }
        if constexpr (!std::is_void_v<Result>) {
            return Result{};
        }
    };
}

} // namespace Reactive
