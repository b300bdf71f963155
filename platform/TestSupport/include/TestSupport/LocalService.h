#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace LocalService {
class Service;
}

namespace TestSupport {

/// The fixture riders the local service knows from its start.
inline constexpr const char* kRider = "rider@vexlo.test";
inline constexpr const char* kRiderPassword = "rider-password";
inline constexpr const char* kOtherRider = "new@vexlo.test";
inline constexpr const char* kOtherRiderPassword = "new-password";

/// The local service in this process on a free loopback port, serving on its own thread until
/// destroyed, with a data folder of its own. Tests talk to it through the client under test and
/// inspect it over plain HTTP. Thread contract: any thread; the service answers on its own.
class LocalService {
public:
    struct Options {
        /// Grow the fixture catalogue to this many classes (copies of the fixtures); 0 keeps it.
        std::size_t catalogueSize = 0;
    };

    LocalService();
    explicit LocalService(Options options);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    /// One service for the whole test program, for clients that read their base URL once per
    /// process. The first call also installs in-memory standard user defaults holding
    /// "k_BASE_URL". It stops once the program's last test has run, before the process's statics
    /// go: the HTTP library's own statics, which a late request would read, go before a static
    /// service would.
    static LocalService& shared();

    [[nodiscard]] const std::string& baseUrl() const;

    /// The access token of a password sign-in (client "vexlo-fitness").
    [[nodiscard]] std::string accessToken(const std::string& username, const std::string& password) const;
    /// The whole token answer of a password sign-in.
    [[nodiscard]] nlohmann::json tokenAnswer(const std::string& username, const std::string& password) const;

    /// Every request recorded since the last `clearRecorded`.
    [[nodiscard]] nlohmann::json recorded() const;
    void clearRecorded() const;
    /// Installs a fault (see the service's README); removed by `clearFaults`.
    void addFault(const nlohmann::json& fault) const;
    void clearFaults() const;

    /// The service's clock (the real one, moved on by `advanceClock`): what its tokens' times
    /// are counted on.
    [[nodiscard]] std::chrono::system_clock::time_point now() const;
    /// Moves the service's clock forward, so that its tokens expire without waiting.
    void advanceClock(std::chrono::seconds by) const;

    /// A plain GET, for checking what the service holds.
    [[nodiscard]] nlohmann::json getJson(const std::string& path, const std::string& accessToken) const;

private:
    /// Stops serving and joins the service's thread; once.
    void stop();

    std::filesystem::path m_dataDir;
    std::unique_ptr<::LocalService::Service> m_service;
    std::thread m_thread;
};

/// What the service's request log keeps of a token, code or verifier it received (it keeps none
/// of them), to tell which one a recorded request carried.
std::string recordedSecret(const std::string& secret);

/// The value of header `name` (any letter case) in a recorded request; none when absent.
std::optional<std::string> header(const nlohmann::json& request, const std::string& name);

} // namespace TestSupport
