#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch/Time.h"
#include "VexloKeychain/LocalAuthenticationContext.h"

namespace sdbus {
class Error;
class Message;
} // namespace sdbus

namespace VexloKeychain::detail {

class SystemBus;

/// fprintd on the system bus: its default reader, the account's enrolled fingers and the
/// verification of one finger. The account is the caller's (fprintd's empty user name).
/// Thread contract: the bus thread.
namespace fprint {

inline constexpr const char* service = "net.reactivated.Fprint";
inline constexpr const char* deviceInterface = "net.reactivated.Fprint.Device";
/// Every reader's verification results, on any of its objects.
inline constexpr const char* verifyStatusRule =
    "type='signal',sender='net.reactivated.Fprint',interface='net.reactivated.Fprint.Device',member='VerifyStatus'";

/// The default reader: its object and its name.
struct Reader {
    std::string path;
    std::string name;
};

/// The default reader with its name; none with the bus's error when fprintd is not there, has
/// no reader or does not answer in time.
void defaultReader(SystemBus& bus, Dispatch::Duration limit,
                   std::function<void(std::optional<Reader>, std::optional<sdbus::Error>)> done);
/// Whether the error says there is no reader to ask: fprintd is not running or has no device.
bool meansNoReader(const sdbus::Error& error);
/// Whether the account has at least one finger enrolled on `reader` (false on any error).
void hasEnrolledFingers(SystemBus& bus, const Reader& reader, Dispatch::Duration limit, std::function<void(bool)> done);

/// One finger verified on a reader: Claim, VerifyStart "any", the reader's VerifyStatus until a
/// result that ends it, then VerifyStop and Release whatever ended it (the rider, the time limit,
/// the reader). `awaiting` is told once the reader waits for the finger; `done` runs once, after
/// the reader was let go.
class FingerVerification : public std::enable_shared_from_this<FingerVerification> {
public:
    using Done = std::function<void(std::optional<LocalAuthenticationError>)>;

    FingerVerification(std::shared_ptr<SystemBus> bus, Reader reader, Dispatch::Duration callLimit);
    void start(std::function<void()> awaiting, Done done);
    /// A VerifyStatus signal of any reader.
    void onVerifyStatus(sdbus::Message& signal);
    /// Ends the verification from outside (the rider's answer, the time limit); nothing once it
    /// has ended.
    void end(LocalAuthenticationError outcome);

private:
    void verify();
    void release(std::optional<LocalAuthenticationError> outcome);

    std::shared_ptr<SystemBus> m_bus;
    Reader m_reader;
    Dispatch::Duration m_callLimit;
    Done m_done;
    std::function<void()> m_awaiting;
    bool m_claimed = false;
    bool m_verifying = false;
    bool m_ending = false;
};

/// The outcome of a VerifyStatus result that ends the verification; none for a match. Results
/// asking for another try end nothing unless `done` says the reader stopped.
std::optional<std::optional<LocalAuthenticationError>> verifyResult(const std::string& result, bool done);

} // namespace fprint
} // namespace VexloKeychain::detail
