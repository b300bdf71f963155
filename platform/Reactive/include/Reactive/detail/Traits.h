#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <type_traits>

#include "Reactive/Never.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

namespace detail {

template <class Fn, class... Args>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<Fn&, const Args&...>>;

template <class T>
struct REACTIVE_EXPORT IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct REACTIVE_EXPORT IsExpected : std::false_type {};
template <class T, class E>
struct IsExpected<std::expected<T, E>> : std::true_type {};

/// The failure type of a stream that joins a Failure-F stream with a Failure-G one: F and G must
/// agree, or one of them be Never.
template <class F, class G>
struct JoinedFailure;
template <class F>
struct JoinedFailure<F, F> {
    using type = F;
};
template <class F>
requires(!std::same_as<F, Never>) struct JoinedFailure<F, Never> {
    using type = F;
};
template <class G>
requires(!std::same_as<G, Never>) struct JoinedFailure<Never, G> {
    using type = G;
};

template <class F, class G>
using JoinedFailureT = typename JoinedFailure<F, G>::type;

} // namespace detail
} // namespace Reactive
