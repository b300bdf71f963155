#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

namespace detail {
template <class O, class F>
class REACTIVE_EXPORT DeferredPublisher final : public Publisher<O, F> {
public:
    explicit DeferredPublisher(std::function<AnyPublisher<O, F>()> create) : m_create(std::move(create)) {}
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        m_create().subscribe(std::move(subscriber));
    }

private:
    std::function<AnyPublisher<O, F>()> m_create;
};
} // namespace detail

/// Makes a new publisher with `createPublisher` for each subscriber, when it subscribes (use it
/// to make an eager publisher, such as a Future, lazy). Thread contract: any thread; the factory
/// runs on the subscribing thread.
template <class O, class F>
class REACTIVE_EXPORT Deferred : public AnyPublisher<O, F> {
public:
    explicit Deferred(std::function<AnyPublisher<O, F>()> createPublisher)
        : AnyPublisher<O, F>(std::make_shared<detail::DeferredPublisher<O, F>>(std::move(createPublisher)))
    {}
};

template <class Fn>
Deferred(Fn) -> Deferred<typename std::invoke_result_t<Fn&>::Output, typename std::invoke_result_t<Fn&>::Failure>;

} // namespace Reactive
