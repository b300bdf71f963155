/*
 * Talks to fprintd over the system bus through asynchronous calls whose replies continue the work.
 * `defaultReader` finds a reader, `hasEnrolledFingers` asks whether it can be used, and
 * `FingerVerification` claims it and waits for a result. Three flags record how far a verification
 * has got, and `release` uses them to undo just the steps that were done before it reports the
 * outcome.
 */
#include "Fprint.h"

#include <utility>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "SystemBus.h"

namespace VexloKeychain::detail::fprint {

namespace {

using Code = LocalAuthenticationError::Code;

constexpr const char* managerPath = "/net/reactivated/Fprint/Manager";
constexpr const char* managerInterface = "net.reactivated.Fprint.Manager";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* errorPrefix = "net.reactivated.Fprint.Error.";

/// The reply's one value; none when it holds another type (a malformed answer).
template <class T>
std::optional<T> readOne(sdbus::Message& reply)
{
    // Reading fails in two ways: a wrong type throws, while a message with nothing left to read
    // only turns false. Both become none.
    try {
        T value{};
        reply >> value;
        if (!reply) {
            return std::nullopt;
        }
        return value;
    } catch (const sdbus::Error&) {
        return std::nullopt;
    }
}

// Its name is not among those `meansNoReader` accepts, so a garbled answer is not taken for a
// missing reader.
const sdbus::Error malformed("org.freedesktop.DBus.Error.InvalidArgs", "a malformed answer");

// Only two fprintd errors get a code of their own; the rest become `other`. For example,
// "net.reactivated.Fprint.Error.NoEnrolledPrints" gives `biometryNotEnrolled`, with the error's
// name kept at the front of the message.
LocalAuthenticationError failure(const sdbus::Error& error)
{
    const auto& name = error.getName();
    auto code = Code::other;
    if (name == std::string(errorPrefix) + "NoSuchDevice") {
        code = Code::biometryNotAvailable;
    } else if (name == std::string(errorPrefix) + "NoEnrolledPrints") {
        code = Code::biometryNotEnrolled;
    }
    return {code, name + ": " + error.getMessage()};
}

} // namespace

bool meansNoReader(const sdbus::Error& error)
{
    // A timeout such as "org.freedesktop.DBus.Error.NoReply" gives false: a service that is slow
    // may still have a reader.
    const auto& name = error.getName();
    return name == std::string(errorPrefix) + "NoSuchDevice" || name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           name == "org.freedesktop.DBus.Error.NameHasNoOwner" || name == "org.freedesktop.DBus.Error.NoServer";
}

void defaultReader(SystemBus& bus, Dispatch::Duration limit,
                   std::function<void(std::optional<Reader>, std::optional<sdbus::Error>)> done)
{
    // Two calls in a row, the device's path and then its name, each given the full `limit`. The
    // handler keeps a reference to `bus`, which must therefore outlive the first reply.
    bus.call(service, managerPath, managerInterface, "GetDefaultDevice", {}, limit,
             [&bus, limit, done](sdbus::MethodReply* reply, const sdbus::Error* error) {
                 // A null reply is the sign of failure throughout; `error` is dereferenced only
                 // then.
                 if (reply == nullptr) {
                     done(std::nullopt, *error);
                     return;
                 }
                 const auto read = readOne<sdbus::ObjectPath>(*reply);
                 if (!read) {
                     done(std::nullopt, malformed);
                     return;
                 }
                 const std::string path = *read;
                 bus.call(
                     service, path, propertiesInterface, "Get",
                     [](sdbus::MethodCall& call) { call << std::string(deviceInterface) << std::string("name"); },
                     limit,
                     [done, path](sdbus::MethodReply* named, const sdbus::Error* failed) {
                         if (named == nullptr) {
                             done(std::nullopt, *failed);
                             return;
                         }
                         const auto name = readOne<sdbus::Variant>(*named);
                         // The property arrives wrapped in a variant, and `get` throws on another
                         // type, so the type is checked first.
                         if (!name || !name->containsValueOfType<std::string>()) {
                             done(std::nullopt, malformed);
                             return;
                         }
                         done(Reader{path, name->get<std::string>()}, std::nullopt);
                     });
             });
}

void hasEnrolledFingers(SystemBus& bus, const Reader& reader, Dispatch::Duration limit, std::function<void(bool)> done)
{
    bus.call(
        service, reader.path, deviceInterface, "ListEnrolledFingers",
        [](sdbus::MethodCall& call) { call << std::string(); }, limit,
        [done](sdbus::MethodReply* reply, const sdbus::Error*) {
            // A failed call, a malformed reply and an empty list all come out as false.
            const auto fingers = reply != nullptr ? readOne<std::vector<std::string>>(*reply) : std::nullopt;
            done(fingers && !fingers->empty());
        });
}

// The outer optional says whether the verification is over, the inner one why it failed.
// "verify-retry-scan" with `done` false gives an empty outer value, so waiting goes on; with
// `done` true it gives `authenticationFailed`.
std::optional<std::optional<LocalAuthenticationError>> verifyResult(const std::string& result, bool done)
{
    if (result == "verify-match") {
        // The inner type is spelled out because a bare `std::nullopt` would make the outer
        // optional empty, turning a match into "keep waiting".
        return std::optional<LocalAuthenticationError>();
    }
    if (result == "verify-no-match") {
        return LocalAuthenticationError{Code::authenticationFailed, result};
    }
    if (result == "verify-disconnected") {
        return LocalAuthenticationError{Code::biometryNotAvailable, result};
    }
    if (result == "verify-unknown-error") {
        return LocalAuthenticationError{Code::other, result};
    }
    // A scan to retry (too short, not centred, ...): the reader waits for the finger again,
    // unless it says it has stopped.
    if (done) {
        return LocalAuthenticationError{Code::authenticationFailed, result};
    }
    return std::nullopt;
}

FingerVerification::FingerVerification(std::shared_ptr<SystemBus> bus, Reader reader, Dispatch::Duration callLimit)
    : m_bus(std::move(bus)), m_reader(std::move(reader)), m_callLimit(callLimit)
{}

// The object must already be owned by a `shared_ptr`, since `shared_from_this` throws otherwise.
// Each pending reply holds such a pointer, which keeps the object alive until the reply is
// handled.
void FingerVerification::start(std::function<void()> awaiting, Done done)
{
    m_awaiting = std::move(awaiting);
    m_done = std::move(done);
    m_bus->call(
        service, m_reader.path, deviceInterface, "Claim", [](sdbus::MethodCall& call) { call << std::string(); },
        m_callLimit,
        [self = shared_from_this()](sdbus::MethodReply* reply, const sdbus::Error* error) {
            if (self->m_ending) {
                // Ended while the claim was on its way: a late claim is let go too.
                if (reply != nullptr) {
                    self->m_bus->call(service, self->m_reader.path, deviceInterface, "Release", {}, self->m_callLimit,
                                      [](sdbus::MethodReply*, const sdbus::Error*) {});
                }
                return;
            }
            if (reply == nullptr) {
                // `m_claimed` is still false here, so `release` sends nothing to the reader and
                // reports at once.
                self->release(failure(*error));
                return;
            }
            // Set before `verify`, so that a refused VerifyStart still gives the claim back.
            self->m_claimed = true;
            self->verify();
        });
}

void FingerVerification::verify()
{
    m_bus->call(
        service, m_reader.path, deviceInterface, "VerifyStart",
        [](sdbus::MethodCall& call) { call << std::string("any"); }, m_callLimit,
        [self = shared_from_this()](sdbus::MethodReply* reply, const sdbus::Error* error) {
            if (self->m_ending) {
                return;
            }
            if (reply == nullptr) {
                self->release(failure(*error));
                return;
            }
            // From here on `onVerifyStatus` accepts results and `release` has a VerifyStop to
            // send.
            self->m_verifying = true;
            if (self->m_awaiting) {
                self->m_awaiting();
            }
        });
}

void FingerVerification::onVerifyStatus(sdbus::Message& signal)
{
    // The signal rule matches every reader, so the path picks out this one.
    if (m_ending || !m_verifying || signal.getPath() != m_reader.path) {
        return;
    }
    std::string result;
    bool done = false;
    try {
        signal >> result >> done;
    } catch (const sdbus::Error&) {
        return; // not fprintd's shape: not ours to read
    }
    // Tests the outer optional only: a match is an outcome too, and passes none on to `release`.
    if (auto outcome = verifyResult(result, done)) {
        release(*outcome);
    }
}

void FingerVerification::end(LocalAuthenticationError outcome)
{
    // The first outcome wins; a time limit that fires after a match changes nothing.
    if (!m_ending) {
        release(std::move(outcome));
    }
}

// Unwinds in reverse order, each step waiting for the reply to the one before. After a match:
// VerifyStop, its reply, Release, its reply, then `done` with none. Errors from either call are
// ignored, so a failing reader cannot hold back the outcome.
void FingerVerification::release(std::optional<LocalAuthenticationError> outcome)
{
    // Set before any call goes out, so replies and signals that arrive meanwhile start nothing
    // new.
    m_ending = true;
    auto finished = [self = shared_from_this(), outcome] {
        // Taking the callback out of the member lets it run once at most and frees what it
        // captured.
        if (auto done = std::exchange(self->m_done, nullptr)) {
            done(outcome);
        }
    };
    auto releaseClaim = [self = shared_from_this(), finished] {
        if (!self->m_claimed) {
            finished();
            return;
        }
        self->m_claimed = false;
        self->m_bus->call(service, self->m_reader.path, deviceInterface, "Release", {}, self->m_callLimit,
                          [finished](sdbus::MethodReply*, const sdbus::Error*) { finished(); });
    };
    // Nothing to stop yet: either the claim was refused or pending, or VerifyStart has not
    // succeeded.
    if (!m_verifying) {
        releaseClaim();
        return;
    }
    m_verifying = false;
    m_bus->call(service, m_reader.path, deviceInterface, "VerifyStop", {}, m_callLimit,
                [releaseClaim](sdbus::MethodReply*, const sdbus::Error*) { releaseClaim(); });
}

} // namespace VexloKeychain::detail::fprint
