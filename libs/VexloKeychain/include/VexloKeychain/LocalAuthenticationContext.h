#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloKeychain/BiometricType.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Why an evaluation of the device-owner policy did not succeed, with the reason the bus gave.
struct VEXLOKEYCHAIN_EXPORT LocalAuthenticationError {
    enum class Code {
        authenticationFailed = -1, // the finger did not match, or the password was refused
        userCancel = -2,           // the rider pressed Cancel (or dismissed the password dialog)
        userFallback = -3,         // the rider chose the password form instead of a finger
        biometryNotAvailable = -6, // the reader went, or no agent can ask for the password
        biometryNotEnrolled = -7,  // the account has no finger enrolled on the reader
        biometryLockout = -8,      // never reported here
        other = 0,                 // no answer in time, a refusal of another kind, a second request
    };
    Code code = Code::other;
    std::string reason;
    bool operator==(const LocalAuthenticationError&) const = default;
};

/// The finger an evaluation waits for: the rider is asked to touch the reader of this name.
struct VEXLOKEYCHAIN_EXPORT AwaitedFinger {
    std::string readerName;
    bool operator==(const AwaitedFinger&) const = default;
};

/// What the system bus answered about the device owner's authentication.
struct VEXLOKEYCHAIN_EXPORT DeviceOwnerAnswers {
    /// polkit's authority answers and knows the program's action (`BioMetricIDAuth::policyAction`).
    bool canEvaluatePolicy = false;
    /// touchID when fprintd has a default reader on which this account has enrolled fingers.
    BiometricType biometryType = BiometricType::none;
    bool operator==(const DeviceOwnerAnswers&) const = default;
};

/// The local authentication of this machine, over the system bus: fprintd
/// (`net.reactivated.Fprint`) verifies a finger on its default reader; where there is none,
/// polkit (`org.freedesktop.PolicyKit1`) checks the program's own action, whose `auth_self`
/// default has the desktop's agent ask for the account's password. The bus is opened on a thread
/// of the context's own at its first question and closed when the context goes; nothing waits
/// for it: every call has a time limit on the main queue's clock (5 s, and 60 s for the rider's
/// finger or password), and the answers of the last probe stand in the meantime. A question
/// asks again when those answers are 10 s old or older.
///
/// A success is trusted for the reuse duration: an evaluation within that time of the last
/// success answers at once, without asking again.
///
/// Thread contract: any thread. Replies of `evaluatePolicy` run on the bus thread; the
/// publishers send from the bus thread.
class VEXLOKEYCHAIN_EXPORT LocalAuthenticationContext {
public:
    using Reply = std::function<void(std::optional<LocalAuthenticationError>)>;

    explicit LocalAuthenticationContext(double reuseDurationSeconds);
    ~LocalAuthenticationContext();
    LocalAuthenticationContext(const LocalAuthenticationContext&) = delete;
    LocalAuthenticationContext& operator=(const LocalAuthenticationContext&) = delete;

    void setTouchIDAuthenticationAllowableReuseDuration(double seconds);
    double touchIDAuthenticationAllowableReuseDuration() const;

    /// The last answers (none before the first arrived); the first question asks the bus.
    bool canEvaluateDeviceOwnerPolicy() const;
    BiometricType biometryType() const;
    /// The answers once they arrive (the current ones first when there are some); subscribing
    /// asks the bus as a question does.
    Reactive::AnyPublisher<DeviceOwnerAnswers, Reactive::Never> answers() const;

    /// Asks the rider to prove presence: a finger on the reader, else the account's password
    /// through polkit's agent. `reply` runs once, on the bus thread: none on success. One
    /// evaluation at a time: a second one meanwhile is refused (`other`).
    void evaluatePolicy(std::string localizedReason, Reply reply);
    /// The finger awaited now, none when no evaluation waits for one.
    Reactive::AnyPublisher<std::optional<AwaitedFinger>, Reactive::Never> awaitedFinger() const;
    /// The rider's Cancel: the evaluation under way ends with `userCancel`.
    void cancel();
    /// The rider's choice of the password form: the evaluation ends with `userFallback`.
    void fallBack();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace VexloKeychain
