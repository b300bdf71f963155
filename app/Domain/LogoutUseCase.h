#pragma once

namespace VexloDomain {

/// Signs the rider out (the session use cases implement it; the profile services call it).
/// Thread contract: main thread.
class LogoutUseCase {
public:
    virtual ~LogoutUseCase() = default;
    virtual void execute() = 0;

protected:
    LogoutUseCase() = default;
    LogoutUseCase(const LogoutUseCase&) = default;
    LogoutUseCase& operator=(const LogoutUseCase&) = default;
};

} // namespace VexloDomain
