#pragma once

#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"

namespace VexloContainers {

/// Why a step of the start-up failed. `authentication` is true when the session cannot go on:
/// the service refused the rider's tokens (HTTP 401 or 403, or a refused token refresh) or the
/// session lacks them; the one kind of failure that signs the rider out.
struct StartUpError {
    std::string description;
    bool authentication = false;

    friend bool operator==(const StartUpError&, const StartUpError&) = default;
};

/// One use case the start-up runs (token refresh, profile, instructors, removal of uploaded
/// activities) as the start-up sees it: it emits once when done, or fails. The use-case layer
/// adapts its use cases to it.
/// Thread contract: built and run on the main thread; it may deliver on any thread.
class StartUpStep {
public:
    virtual ~StartUpStep() = default;
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, StartUpError> execute() = 0;

protected:
    StartUpStep() = default;
    StartUpStep(const StartUpStep&) = default;
    StartUpStep& operator=(const StartUpStep&) = default;
};

} // namespace VexloContainers
