/*
 * Adapts an authenticator held by value to the abstract interface, so the re-login button and the
 * sign-out can work through a shared pointer to that interface. Type queries and authentication
 * requests go straight to the held object, which keeps no extra state here.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloAuth {

/// The keychain's `BioMetricIDAuth` adopting the protocol; copies share its context.
class VEXLOAUTH_EXPORT KeychainBioMetricIDAuth final : public BioMetricIDAuthProtocol {
public:
    // Taken by value and moved in, so a temporary costs no copy; without an argument a
    // default-built authenticator is used.
    explicit KeychainBioMetricIDAuth(VexloKeychain::BioMetricIDAuth authenticator = {})
        : m_authenticator(std::move(authenticator))
    {}

    VexloKeychain::BiometricType biometricType() const override { return m_authenticator.biometricType(); }
    void authenticateUser(std::function<void(std::optional<std::string>)> completion) const override
    {
        // The callback is handed over here, so `completion` must not be used after this call.
        m_authenticator.authenticateUser(std::move(completion));
    }
    Reactive::AnyPublisher<Reactive::Void, Reactive::Never> answered() const override;
    Reactive::AnyPublisher<std::optional<VexloKeychain::AwaitedFinger>, Reactive::Never> awaitedFinger() const override;
    void cancel() const override;
    void usePassword() const override;

private:
    VexloKeychain::BioMetricIDAuth m_authenticator;
};

} // namespace VexloAuth
