#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Service.h"
#include "ServiceState.h"

namespace LocalService::Testing {

/// A service on a free loopback port for one test, serving on its own thread until destroyed.
class RunningService {
public:
    using Configure = std::function<void(ServiceConfig&)>;

    explicit RunningService(bool media = false);
    /// With the test's own changes to the configuration (limits, lifetimes).
    explicit RunningService(const Configure& configure);
    ~RunningService();
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;

    httplib::Client client() const;
    const std::string& baseUrl() const { return m_service->baseUrl(); }
    int port() const { return m_service->port(); }
    ServiceState& state() { return m_service->state(); }
    const std::filesystem::path& dataDir() const { return m_dataDir; }

    /// Signs in with the password grant; the token answer.
    nlohmann::json signIn(const std::string& username, const std::string& password) const;
    httplib::Headers bearer(const std::string& accessToken) const;
    /// The recorded requests.
    nlohmann::json recorded() const;
    /// Any request, exactly as given (headers such as `Host` included).
    httplib::Result send(const std::string& method, const std::string& target, const httplib::Headers& headers,
                         const std::string& body = {}) const;

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<Service> m_service;
    std::thread m_thread;
};

inline constexpr const char* kRider = "rider@vexlo.test";
inline constexpr const char* kRiderPassword = "rider-password";
inline constexpr const char* kNewRider = "new@vexlo.test";
inline constexpr const char* kNewRiderPassword = "new-password";
inline constexpr const char* kActivityBoundary = "sYvkiEqKb5jfQFI7_CfstIPVakfZb7tWqY";
inline constexpr const char* kAvatarBoundary = "7HUmlKuwZwJ1vr8tuKPB6Hy7eQ1QS5m17iMk_7";

/// A multipart body with one file part, framed as the clients frame their uploads.
std::string multipartBody(const std::string& boundary, const std::string& name, const std::string& filename,
                          const std::string& contentType, const std::string& payload);

} // namespace LocalService::Testing
