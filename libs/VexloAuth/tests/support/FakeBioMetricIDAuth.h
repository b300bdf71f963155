#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/CurrentValueSubject.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"

namespace VexloAuth::testing {

/// A machine's local authenticator that has asked its machine already, and answers a request when
/// the test says: a success on the main queue, a failure's text from a thread of its own, as the
/// real one answers.
class FakeBioMetricIDAuth final : public BioMetricIDAuthProtocol {
public:
    explicit FakeBioMetricIDAuth(VexloKeychain::BiometricType type = VexloKeychain::BiometricType::touchID) : type(type)
    {}

    VexloKeychain::BiometricType biometricType() const override { return type; }
    void authenticateUser(std::function<void(std::optional<std::string>)> completion) const override
    {
        pending = std::move(completion);
    }
    Reactive::AnyPublisher<Reactive::Void, Reactive::Never> answered() const override { return answers; }
    Reactive::AnyPublisher<std::optional<VexloKeychain::AwaitedFinger>, Reactive::Never> awaitedFinger() const override
    {
        return awaited;
    }
    void cancel() const override { answer("You pressed cancel."); }
    void usePassword() const override { answer("You pressed password."); }

    /// Answers the pending request: none for a success.
    void answer(std::optional<std::string> failure) const
    {
        auto completion = std::exchange(pending, nullptr);
        if (!completion) {
            return;
        }
        if (!failure) {
            Dispatch::DispatchQueue::main().async([completion] { completion(std::nullopt); });
            return;
        }
        std::thread([completion, failure] { completion(failure); }).join();
    }

    VexloKeychain::BiometricType type;
    mutable std::function<void(std::optional<std::string>)> pending;
    Reactive::CurrentValueSubject<Reactive::Void> answers{Reactive::Void{}};
    Reactive::CurrentValueSubject<std::optional<VexloKeychain::AwaitedFinger>> awaited{std::nullopt};
};

} // namespace VexloAuth::testing
