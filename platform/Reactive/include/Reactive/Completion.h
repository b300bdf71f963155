#pragma once

#include <optional>
#include <utility>

#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// How a publisher ended: finished, or failed with a Failure. A publisher sends at most one.
template <class Failure>
class REACTIVE_EXPORT Completion {
public:
    [[nodiscard]] static Completion finished() { return Completion{}; }
    [[nodiscard]] static Completion failure(Failure error) { return Completion{std::move(error)}; }

    [[nodiscard]] bool isFinished() const noexcept { return !m_error.has_value(); }
    [[nodiscard]] bool isFailure() const noexcept { return m_error.has_value(); }
    /// The failure; only valid when isFailure().
    [[nodiscard]] const Failure& error() const { return *m_error; }

    friend bool operator==(const Completion&, const Completion&) = default;

private:
    Completion() = default;
    explicit Completion(Failure error) : m_error(std::move(error)) {}

    std::optional<Failure> m_error;
};

} // namespace Reactive
