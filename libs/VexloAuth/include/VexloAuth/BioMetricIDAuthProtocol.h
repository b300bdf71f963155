#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/Void.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/BioMetricIDAuth.h"

namespace VexloAuth {

/// The local authenticator the biometric re-login holds. Beyond the two questions every platform
/// answers, this one's answers arrive later (the system bus is asked, never waited for) and the
/// rider's prompt for a finger is the program's own: its Cancel and its way to the password form
/// answer the authenticator.
/// Thread contract: any thread. `authenticateUser` answers a success on the main queue and a
/// failure on the authenticator's thread (or at once, before returning, without a usable policy);
/// the publishers send from the authenticator's thread.
class VEXLOAUTH_EXPORT BioMetricIDAuthProtocol {
public:
    virtual ~BioMetricIDAuthProtocol() = default;

    virtual VexloKeychain::BiometricType biometricType() const = 0;
    /// None on success, else the failure's text.
    virtual void authenticateUser(std::function<void(std::optional<std::string>)> completion) const = 0;

    /// One value each time the machine's answers arrive (`biometricType` may read otherwise).
    virtual Reactive::AnyPublisher<Reactive::Void, Reactive::Never> answered() const = 0;
    /// The finger awaited now, none otherwise.
    virtual Reactive::AnyPublisher<std::optional<VexloKeychain::AwaitedFinger>, Reactive::Never>
    awaitedFinger() const = 0;
    /// The prompt's Cancel.
    virtual void cancel() const = 0;
    /// The prompt's way to the password form instead.
    virtual void usePassword() const = 0;

protected:
    BioMetricIDAuthProtocol() = default;
    BioMetricIDAuthProtocol(const BioMetricIDAuthProtocol&) = default;
    BioMetricIDAuthProtocol& operator=(const BioMetricIDAuthProtocol&) = default;
};

/// Makes a new authenticator each time the sign-in screens or the sign-out ask.
using BioMetricIDAuthFactory = std::function<std::shared_ptr<BioMetricIDAuthProtocol>()>;

} // namespace VexloAuth
