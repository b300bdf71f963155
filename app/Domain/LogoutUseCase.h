#pragma once

#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Just.h"
#include "Reactive/Never.h"

namespace VexloDomain {

/// What a sign-out could not do; all none when it did everything. A plain value.
struct LogoutOutcome {
    /// The keyring refused to remove the rider's password or tokens (a locked keyring), in its
    /// words: they are still stored.
    std::optional<std::string> keychainRefusal;

    friend bool operator==(const LogoutOutcome&, const LogoutOutcome&) = default;
};

/// Signs the rider out (the session use cases implement it; the profile services call it).
/// Thread contract: main thread.
class LogoutUseCase {
public:
    virtual ~LogoutUseCase() = default;
    virtual void execute() = 0;
    /// Signs the rider out as execute() does and publishes the outcome once, on the main queue,
    /// when every step has run; cancelling the subscription stops only the listening. By
    /// default: execute(), then an outcome with nothing refused.
    [[nodiscard]] virtual Reactive::AnyPublisher<LogoutOutcome, Reactive::Never> signOut()
    {
        execute();
        return Reactive::Just(LogoutOutcome{}).eraseToAnyPublisher();
    }

protected:
    LogoutUseCase() = default;
    LogoutUseCase(const LogoutUseCase&) = default;
    LogoutUseCase& operator=(const LogoutUseCase&) = default;
};

} // namespace VexloDomain
